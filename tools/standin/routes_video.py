"""Stream addresses that play: the stand-in cameras (tools/cameras/rtsp_cameras.py) serve one
RTSP mount per sample camera and per phone user, "/live/<device or phone number>", on 127.0.0.1.
They start with the first stream-address request (again with the next one should they end) and
end with the stand-in. A phone user's video plays too, so a phone call can be tried on a first
run."""
import atexit
import os
import subprocess
import sys

_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cameras", "rtsp_cameras.py")


def _device_numbers(nodes, found):
    for node in nodes or []:
        if "deviceId" in node and node.get("value"):
            found.append(str(node["value"]))
        _device_numbers(node.get("children"), found)
        _device_numbers(node.get("channels"), found)
        found.extend(str(a["accountNum"]) for a in node.get("accountList") or [] if a.get("accountNum"))
    return found


def _camera_port(app):
    """The cameras' port, starting them on first use, and again when they have ended (a crash
    would leave every camera dark until the stand-in restarts); None when they cannot start."""
    with app.lock:
        proc = app.state.get("video_camera_process")
        if proc is not None and proc.poll() is None:
            return app.state["video_camera_port"]
        if proc is not None:
            print(f"stand-in cameras ended (exit status {proc.returncode}): starting them again",
                  file=sys.stderr, flush=True)
        elif "video_camera_port" in app.state:
            return None   # they could not start
        app.state["video_camera_port"] = None
        app.state["video_camera_process"] = None
        numbers = sorted(set(_device_numbers(app.data("devices").get("tree"), [])))
        if not numbers:
            return None
        mounts = ",".join("live/" + n for n in numbers)
        # Their errors go to the stand-in's own: an assertion that ends them is then on record.
        proc = subprocess.Popen(["/usr/bin/python3", _SCRIPT, "--cameras", mounts, "--exit-with-parent",
                                 "--control-stdin"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        atexit.register(proc.kill)
        line = proc.stdout.readline()
        if line.startswith("READY "):
            app.state["video_camera_port"] = int(line.split()[1])
            app.state["video_camera_process"] = proc
        else:
            print("stand-in cameras did not start", file=sys.stderr)
            proc.kill()
        return app.state["video_camera_port"]


def control_camera(app, action, camera):
    """Sends "action camera" to the running cameras; False when they do not run or refuse it."""
    with app.lock:
        proc = app.state.get("video_camera_process")
        if proc is None or proc.poll() is not None:
            return False
        proc.stdin.write(f"{action} {camera}\n")
        proc.stdin.flush()
        answer = proc.stdout.readline()
    return answer.startswith("OK ")


def media_play(app, req):
    device = req.params.get("deviceid", "")
    if not device:
        return app.fail("缺少设备编号", "02")
    ask = getattr(app, "play_outcome", None)   # routes_preview.py: per-device faults
    reply = ask(device) if ask else None
    if reply is not None:
        return reply
    port = _camera_port(app)
    if port is None:
        return app.ok(result={"rtspuri": app.data("devices")["playBase"] + device})
    return app.ok(result={"rtspuri": f"rtsp://127.0.0.1:{port}/live/{device}"})


def phone_play(app, req):
    phone = req.params.get("phoneid", "")
    if not phone:
        return app.fail("缺少手机编号", "02")
    port = _camera_port(app)
    if port is None:
        return app.ok(result={"rtspuri": app.data("users")["phonePlayBase"] + phone})
    return app.ok(result={"rtspuri": f"rtsp://127.0.0.1:{port}/live/{phone}"})


def register(app):
    # Loaded after routes_device.py: the stream-address reply now names a camera that plays.
    app.route("*", "/api/dict/mediaPlay", media_play, auth=True)
    # Loaded after routes_user.py: a phone user's address names its camera too.
    app.route("*", "/api/dict/talkPlay", phone_play, auth=True)
