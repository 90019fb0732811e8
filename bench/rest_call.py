#!/usr/bin/python3
"""REST call benchmark (by hand, not CI): heartbeat calls through the client's engine against
the stand-in server on 127.0.0.1, compared with plain curl doing the same calls (same body,
headers, cookie and HTTP/1.0).

    bash tools/build.sh && /usr/bin/python3 bench/rest_call.py [--free] [rounds] [calls per batch]

A busy machine makes runs one after the other incomparable, so the two alternate in one run:
each round runs a curl batch, an engine batch on the synchronous path, a curl batch and an
engine batch on queue 0 (A B A B). Each engine batch is divided by the curl batch just before
it; the figures are the medians over the rounds (ms per call and the pair ratios, target at
most 1.1). The engine stays one process (timed inside it, as curl's transfers are timed by
curl's own clock), so neither side pays for starting a process in its figure.

curl's %{time_total} leaves out what curl does between its transfers (and the server finishes
the last exchange meanwhile), while the engine's clock runs through its calls back to back. So
two more figures measure both sides alike: libcurl's own clock inside the engine ("in curl",
the same %{time_total} over the engine's transfers), and the stand-in's clock ("at server"):
the median gap between the arrivals of two consecutive calls, the whole cycle of one call as
the server sees it, for the curl batch and the engine batch alike.

Where the scheduler puts the threads decides a loopback call more than either side's own work:
a wake-up on another, idle CPU of a virtual machine costs about as much as the call itself.
A long-running process (the engine, or a plain libcurl loop) lands that way far more often
than a curl started afresh for each batch, so unplaced runs measured even a bare libcurl loop
at 1.3-1.9x curl. The stand-in therefore runs on one CPU and both clients on two others, the
same two for curl and the engine (--free runs everything where the scheduler puts it).
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("LUMARIS_BUILD_DIR", os.path.join(ROOT, "build"))


def start_server(folder):
    port_file = os.path.join(folder, "port")
    proc = subprocess.Popen(["/usr/bin/python3", os.path.join(ROOT, "tools/standin/server.py"),
                             "--port", "0", "--port-file", port_file])
    for _ in range(200):
        if os.path.exists(port_file):
            return proc, int(open(port_file).read())
        time.sleep(0.05)
    raise SystemExit("stand-in did not start")


def login(base):
    body = json.dumps({"username": "operator", "password": "Op@2024", "tenant": "tn-lumaris-01"}).encode()
    with urllib.request.urlopen(urllib.request.Request(base + "/s/login", data=body)) as reply:
        cookie = reply.headers.get("Set-Cookie").split(";")[0]
        return json.load(reply)["token"], cookie


class Engine:
    """rest_call.exe kept running: one batch per request line."""

    def __init__(self, base):
        env = dict(os.environ, WINEDEBUG="-all", LC_ALL="zh_CN.UTF-8")
        env.setdefault("WINEPREFIX", os.path.join(BUILD, "wineprefix"))
        exe = os.path.join(BUILD, "bench/rest_call/rest_call.exe")
        self.proc = subprocess.Popen(["wine", exe, base], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, cwd=tempfile.gettempdir())
        line = self.proc.stdout.readline()
        if line.strip() != "ready":
            raise SystemExit("rest_call did not start: " + line)

    def batch(self, mode, calls):
        self.proc.stdin.write("%d %d\n" % (mode, calls))
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        m = re.search(r"calls=(\d+) ok=(\d+) seconds=([\d.]+) curl_seconds=([\d.]+) peak_kb=(-?\d+)", line)
        if not m:
            raise SystemExit("rest_call failed: " + line)
        if int(m.group(2)) != calls:
            raise SystemExit("rest_call: %s of %d calls failed" % (calls - int(m.group(2)), calls))
        return float(m.group(3)), float(m.group(4)), int(m.group(5))

    def close(self):
        self.proc.stdin.write("\n")
        self.proc.stdin.close()
        self.proc.wait()


class Curl:
    """A curl config of `calls` heartbeats; each batch is one curl process."""

    def __init__(self, base, calls, folder):
        token, cookie = login(base)
        body = json.dumps({"accountId": 42, "app_key": "qmvz4827", "format": "json", "method": "heartBeat",
                           "sign_method": "md5", "timestamp": time.strftime("%Y-%m-%d %H:%M:%S\n"),
                           "token": token, "v": "2.1"}, indent="\t", sort_keys=True)
        body_file = os.path.join(folder, "body.json")
        with open(body_file, "w") as f:
            f.write(body)
        self.config = os.path.join(folder, "curl.cfg")
        with open(self.config, "w") as f:
            for i in range(calls):
                if i:
                    f.write("next\n")
                f.write('url = "%s/heartBeat"\nhttp1.0\nsilent\noutput = "/dev/null"\n' % base)
                f.write('header = "Content-Type: application/json"\nheader = "token: %s"\n' % token)
                f.write('cookie = "%s"\ndata-binary = "@%s"\n' % (cookie, body_file))
                f.write('write-out = "%{time_total}\\n"\n')

    def batch(self):
        out = subprocess.run(["curl", "--config", self.config], check=True, capture_output=True, text=True)
        return sum(float(t) for t in out.stdout.split())


CONTROL = "/__standin/"


def arrival_gaps(base):
    """Seconds between consecutive heartbeat arrivals since the last call; empties the record."""
    def control(what):
        with urllib.request.urlopen(urllib.request.Request(base + CONTROL + what, data=b"{}")) as reply:
            return json.load(reply)
    times = [r["time"] for r in control("requests") if r["path"] == "/heartBeat"]
    control("reset")
    return [b - a for a, b in zip(times, times[1:])]


def quartiles(values):
    r = sorted(values)
    return statistics.median(r), r[len(r) // 4], r[(3 * len(r)) // 4]


def place(server_pid):
    """The stand-in on one CPU, this script (and so curl, the engine and a wineserver it starts)
    on two others. Returns how the run was placed, for the report."""
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) < 3:
        return "unplaced (fewer than 3 CPUs)"
    os.sched_setaffinity(server_pid, {cpus[-1]})
    os.sched_setaffinity(0, set(cpus[-3:-1]))
    return "stand-in on CPU %d, curl and engine on CPUs %d,%d" % (cpus[-1], cpus[-3], cpus[-2])


def main():
    args = [a for a in sys.argv[1:] if a != "--free"]
    free = len(args) != len(sys.argv) - 1
    rounds = int(args[0]) if len(args) > 0 else 15
    calls = int(args[1]) if len(args) > 1 else 100
    paths = ((2, "engine, mode 2"), (0, "engine, queue 0"))
    with tempfile.TemporaryDirectory() as folder:
        server, port = start_server(folder)
        placement = "unplaced (--free)" if free else place(server.pid)
        base = "http://127.0.0.1:%d" % port
        engine = None
        try:
            curl = Curl(base, calls, folder)
            engine = Engine(base)
            for mode, _ in paths:  # warm both up once
                engine.batch(mode, calls)
            curl.batch()
            arrival_gaps(base)
            figures = {mode: {k: [] for k in ("curl", "engine", "in_curl", "ratio", "gap_curl", "gap_engine",
                                              "gap_ratio")} for mode, _ in paths}
            peak_kb = 0
            for _ in range(rounds):
                for mode, _ in paths:
                    f = figures[mode]
                    a = curl.batch()
                    gap_a = statistics.median(arrival_gaps(base))
                    b, inside, peak_kb = engine.batch(mode, calls)
                    gap_b = statistics.median(arrival_gaps(base))
                    f["curl"].append(a * 1000 / calls)
                    f["engine"].append(b * 1000 / calls)
                    f["in_curl"].append(inside * 1000 / calls)
                    f["ratio"].append(b / a)
                    f["gap_curl"].append(gap_a * 1000)
                    f["gap_engine"].append(gap_b * 1000)
                    f["gap_ratio"].append(gap_b / gap_a)
            print("%d rounds of %d calls, %s" % (rounds, calls, placement))
            print("medians (ratios pair by pair; quartiles in brackets)")
            for mode, name in paths:
                f = figures[mode]
                m = {k: statistics.median(v) for k, v in f.items()}
                print("%-16s: %.3f ms/call (in curl %.3f), curl %.3f ms/call, ratio %.2f [%.2f-%.2f]"
                      % ((name, m["engine"], m["in_curl"], m["curl"]) + quartiles(f["ratio"])))
                print("%-16s  at server: %.3f ms/call, curl %.3f ms/call, ratio %.2f [%.2f-%.2f]"
                      % (("", m["gap_engine"], m["gap_curl"]) + quartiles(f["gap_ratio"])))
            print("engine peak %d kB (with Wine)" % peak_kb)
        finally:
            if engine:
                engine.close()
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
