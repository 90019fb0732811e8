#!/usr/bin/python3
"""REST call benchmark (by hand, not CI): N heartbeat calls through the client's engine
against the stand-in server on 127.0.0.1, side by side with plain curl doing the same N
calls (same body, headers, cookie and HTTP/1.0) in one process.

    bash tools/build.sh && /usr/bin/python3 bench/rest_call.py [calls]

Prints seconds per call for both, their ratio (target: at most 1.1) and peak memory.
The engine's figure includes Wine's own memory; curl's is a native process.
"""
import json
import os
import re
import resource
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


def run_engine(base, calls, mode):
    env = dict(os.environ, WINEDEBUG="-all", LC_ALL="zh_CN.UTF-8")
    env.setdefault("WINEPREFIX", os.path.join(BUILD, "wineprefix"))
    exe = os.path.join(BUILD, "bench/rest_call/rest_call.exe")
    out = subprocess.run(["wine", exe, base, str(calls), str(mode)], env=env, capture_output=True,
                         text=True, cwd=tempfile.gettempdir())
    m = re.search(r"calls=(\d+) ok=(\d+) seconds=([\d.]+) peak_kb=(-?\d+)", out.stdout)
    if not m:
        raise SystemExit("rest_call failed: " + out.stdout + out.stderr)
    return float(m.group(3)), int(m.group(4)), int(m.group(2))


def run_curl(base, calls, folder):
    token, cookie = login(base)
    body = json.dumps({"accountId": 42, "app_key": "qmvz4827", "format": "json", "method": "heartBeat",
                       "sign_method": "md5", "timestamp": time.strftime("%Y-%m-%d %H:%M:%S\n"),
                       "token": token, "v": "2.1"}, indent="\t", sort_keys=True)
    config = os.path.join(folder, "curl.cfg")
    with open(config, "w") as f:
        for i in range(calls):
            if i:
                f.write("next\n")
            f.write('url = "%s/heartBeat"\nhttp1.0\nsilent\noutput = "/dev/null"\n' % base)
            f.write('header = "Content-Type: application/json"\nheader = "token: %s"\n' % token)
            f.write('cookie = "%s"\ndata-binary = "@%s"\n' % (cookie, os.path.join(folder, "body.json")))
    with open(os.path.join(folder, "body.json"), "w") as f:
        f.write(body)
    start = time.perf_counter()
    subprocess.run(["curl", "--config", config], check=True)
    seconds = time.perf_counter() - start
    return seconds, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    with tempfile.TemporaryDirectory() as folder:
        server, port = start_server(folder)
        base = "http://127.0.0.1:%d" % port
        try:
            curl_s, curl_kb = run_curl(base, calls, folder)
            print("plain curl        : %.3f ms/call, peak %d kB" % (curl_s * 1000 / calls, curl_kb))
            for mode, name in ((2, "engine, mode 2"), (0, "engine, queue 0")):
                engine_s, engine_kb, ok = run_engine(base, calls, mode)
                print("%-18s: %.3f ms/call, peak %d kB (with Wine), %d/%d ok, ratio %.2f"
                      % (name, engine_s * 1000 / calls, engine_kb, ok, calls, engine_s / curl_s))
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
