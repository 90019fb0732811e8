#!/usr/bin/python3
"""Upload benchmark (by hand, not CI): one large file posted through the agent's transfer code
and through plain `curl -F file=@...`, both to the stand-in's upload host on 127.0.0.1.

    bash tools/build.sh && /usr/bin/python3 bench/upload.py [megabytes]

Prints seconds and MB/s for both, their throughput ratio (target: at least 0.95) and each
process's peak resident memory (the agent's includes Wine's own; it must not grow with the file).
"""
import json
import os
import re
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
            base = "http://127.0.0.1:%d" % int(open(port_file).read())
            req = urllib.request.Request(base + "/__standin/state", data=b"{}")
            with urllib.request.urlopen(req) as reply:
                return proc, json.load(reply)["uploadPort"]
        time.sleep(0.05)
    raise SystemExit("stand-in did not start")


def run(argv, env=None, cwd=None):
    """Runs argv; returns (seconds, peak resident kB, stdout)."""
    started = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode("utf-8", "replace")  # the agent's lines are in code page 936
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed: %s" % (argv[0], out))
    return seconds, usage.ru_maxrss, out


def main():
    megabytes = int(sys.argv[1]) if len(sys.argv) > 1 else 512
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "bench.bin")
        with open(path, "wb") as f:
            block = os.urandom(1 << 20)
            for _ in range(megabytes):
                f.write(block)
        server, port = start_server(folder)
        try:
            url = "http://127.0.0.1:%d/upload/bench" % port
            curl_s, curl_kb, _ = run(["curl", "-sS", "-o", "/dev/null", "--fail", "-F", "file=@" + path, url])
            env = dict(os.environ, WINEDEBUG="-all", LC_ALL="zh_CN.UTF-8")
            env.setdefault("WINEPREFIX", os.path.join(BUILD, "wineprefix"))
            exe = os.path.join(BUILD, "bench/upload/upload_bench.exe")
            wall_s, wine_kb, out = run(["wine", exe, "Z:" + path.replace("/", "\\"), url], env=env, cwd=folder)
            m = re.search(r"ok=1 seconds=([\d.]+) peak_kb=(-?\d+)", out)
            if not m:
                raise SystemExit("agent transfer failed: " + out)
            agent_s, agent_kb = float(m.group(1)), int(m.group(2))
        finally:
            server.terminate()
            server.wait()
    print("file:  %d MB" % megabytes)
    print("curl:  %.2f s  %.1f MB/s  peak %d kB" % (curl_s, megabytes / curl_s, curl_kb))
    print("agent: %.2f s  %.1f MB/s  peak %d kB (process with Wine: %d kB; %.2f s with Wine's start)"
          % (agent_s, megabytes / agent_s, agent_kb, wine_kb, wall_s))
    print("throughput ratio agent/curl: %.2f (target >= 0.95)" % (curl_s / agent_s))


if __name__ == "__main__":
    main()
