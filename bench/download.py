#!/usr/bin/python3
"""Download benchmark (by hand, not CI): the same large file from the stand-in's file server
on 127.0.0.1, once through DownloadJob (under Wine) and once with `curl -o`, for two sizes.

    bash tools/build.sh && /usr/bin/python3 bench/download.py [megabytes ...]

Prints throughput of both, their ratio (target: at least 0.95) and each one's peak memory;
the job's peak (Wine included) should not grow with the file size.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("LUMARIS_BUILD_DIR", os.path.join(ROOT, "build"))
REPEATS = 5

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rest_call import start_server  # noqa: E402  (the stand-in, started as the REST bench does)


def run(args, env=None):
    """(seconds, peak kB, stdout) of one child, its peak taken from wait4."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        raise SystemExit("%s failed (status %#x): %s" % (args[0], status, out))
    return seconds, usage.ru_maxrss, out


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [64, 256]
    env = dict(os.environ, WINEDEBUG="-all", LC_ALL="zh_CN.UTF-8")
    env.setdefault("WINEPREFIX", os.path.join(BUILD, "wineprefix"))
    exe = os.path.join(BUILD, "bench/download/download_bench.exe")
    with tempfile.TemporaryDirectory() as folder:
        server, port = start_server(folder)
        try:
            for mb in sizes:
                url = "http://127.0.0.1:%d/files/%d/big.bin" % (port, mb << 20)
                curl_runs, job_runs = [], []
                for _ in range(REPEATS):        # alternated, the median kept: the machine is shared
                    curl_target = os.path.join(folder, "curl.bin")
                    curl_s, curl_kb, _ = run(["curl", "-s", "-o", curl_target, url])
                    curl_runs.append((curl_s, curl_kb))
                    job_target = os.path.join(folder, "job.bin")
                    _, job_kb, out = run(["wine", exe, url, "Z:" + job_target.replace("/", "\\")], env)
                    job_s = float(re.search(r"seconds=([\d.]+)", out).group(1))   # without Wine's start
                    job_runs.append((job_s, job_kb))
                    if os.path.getsize(job_target) != os.path.getsize(curl_target):
                        raise SystemExit("sizes differ: " + out)
                    os.remove(curl_target)
                    os.remove(job_target)
                curl_s, curl_kb = sorted(curl_runs)[REPEATS // 2]
                job_s, job_kb = sorted(job_runs)[REPEATS // 2]
                print("%4d MB  curl -o: %7.1f MB/s, peak %6d kB   DownloadJob: %7.1f MB/s, peak %6d kB "
                      "(with Wine)   ratio %.2f" % (mb, mb / curl_s, curl_kb, mb / job_s, job_kb, curl_s / job_s))
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
