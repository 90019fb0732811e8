#!/usr/bin/python3
"""Stand-in RTSP cameras on 127.0.0.1: one mount per camera, live H.264 with a short GOP,
RTP interleaved over the RTSP connection (TCP). Prints "READY <port>" once it listens.

    /usr/bin/python3 rtsp_cameras.py [--port N] [--cameras cam1,live/3402...] [--size 320x240]
                                     [--fps 25] [--exit-with-parent] [--control-stdin]

A camera's encoder runs only while a client watches it, one encoder a client. With --control-stdin each line read
from standard input, "hang|stop|restart <camera>", controls one camera: hang keeps its
connections and sends nothing, stop ends its sessions and refuses new ones, restart undoes both.
"""
import argparse
import os
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

PATTERNS = ["smpte", "ball", "pinwheel", "spokes", "circular", "gradient", "checkers-8", "bar"]


def pipeline(index, width, height, fps):
    pattern = PATTERNS[index % len(PATTERNS)]
    # key-int-max = fps: a key frame every second, so a player starts within a second.
    return (
        # horizontal-speed scrolls the pattern, so every picture differs from the last.
        f"( videotestsrc is-live=true pattern={pattern} horizontal-speed=4 "
        f"! video/x-raw,width={width},height={height},framerate={fps}/1 "
        f"! x264enc tune=zerolatency speed-preset=ultrafast key-int-max={fps} bitrate=400 "
        f"! video/x-h264,profile=baseline ! valve name=gate drop=false ! rtph264pay name=pay0 pt=96 config-interval=1 )"
    )


class Control:
    """Per-camera hang, stop and restart, driven by lines on standard input."""

    def __init__(self, server, factories):
        self.server = server
        self.factories = factories        # mount name -> factory
        self.medias = {}                  # mount name -> the medias now prepared, one a client
        self.hung = set()
        self.stopped = set()
        for name, factory in factories.items():
            factory.connect("media-configure", self.on_configure, name)

    def on_configure(self, factory, media, name):
        self.medias.setdefault(name, []).append(media)
        media.connect("unprepared", self.on_unprepared, name)
        self.set_gate(name)

    def on_unprepared(self, media, name):
        if media in self.medias.get(name, []):
            self.medias[name].remove(media)

    def set_gate(self, name):
        for media in self.medias.get(name, []):
            gate = media.get_element().get_by_name("gate")
            if gate is not None:
                gate.set_property("drop", name in self.hung or name in self.stopped)

    def command(self, line):
        parts = line.split()
        if len(parts) != 2 or parts[1] not in self.factories:
            return "ERR " + line.strip()
        action, name = parts
        mounts = self.server.get_mount_points()
        if action == "hang":
            self.hung.add(name)
        elif action == "stop":
            self.stopped.add(name)
            mounts.remove_factory("/" + name)
            for media in self.medias.pop(name, []):
                self.set_gate_of(media)
                media.unprepare()
        elif action == "restart":
            if name in self.stopped:
                mounts.add_factory("/" + name, self.factories[name])
            self.hung.discard(name)
            self.stopped.discard(name)
        else:
            return "ERR " + line.strip()
        self.set_gate(name)
        return "OK " + line.strip()

    @staticmethod
    def set_gate_of(media):
        gate = media.get_element().get_by_name("gate")
        if gate is not None:
            gate.set_property("drop", True)

    def watch_stdin(self):
        channel = GLib.IOChannel.unix_new(sys.stdin.fileno())

        def on_line(source, condition):
            if condition & (GLib.IOCondition.HUP | GLib.IOCondition.ERR):
                return False
            line = sys.stdin.readline()
            if not line:
                return False
            print(self.command(line), flush=True)
            return True

        GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cameras", default="cam1,cam2,cam3,cam4")
    parser.add_argument("--size", default="320x240")
    parser.add_argument("--fps", type=int, default=25)
    parser.add_argument("--exit-with-parent", action="store_true")
    parser.add_argument("--control-stdin", action="store_true")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))
    mounts = server.get_mount_points()
    factories = {}
    for index, name in enumerate(n for n in args.cameras.split(",") if n):
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(pipeline(index, width, height, args.fps))
        # A media of its own for every client: with one shared media, a client's PLAY racing
        # another's TEARDOWN on a busy machine ends the server on an assertion.
        factory.set_shared(False)
        # No RTCP: over TCP it brings a receiving appsrc into every media, and a client's teardown
        # racing that appsrc's wait deadlocked the whole server (seen in the video browsing tests
        # on a busy machine). The players need only the RTP.
        factory.set_enable_rtcp(False)
        factory.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
        mounts.add_factory("/" + name, factory)
        factories[name] = factory
    control = Control(server, factories)
    if server.attach(None) == 0:
        print("cannot listen", file=sys.stderr)
        return 1
    print(f"READY {server.get_bound_port()}", flush=True)
    if args.control_stdin:
        control.watch_stdin()
    loop = GLib.MainLoop()
    if args.exit_with_parent:
        parent = os.getppid()

        def parent_alive():
            if os.getppid() != parent:
                loop.quit()
                return False
            return True

        GLib.timeout_add_seconds(1, parent_alive)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
