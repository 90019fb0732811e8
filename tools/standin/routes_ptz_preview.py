"""Live preview's second half, loaded after routes_ptz.py (whose cruise start it replaces):
cruise starts that a running cruise refuses ("05") unless forced, the phone stream check driven
by test state, and per-camera control of the stand-in cameras (hang, stop, restart) for the
stream watchdog. Data: data/preview*.json."""
import routes_video


def _cruising(app, device):
    with app.lock:
        running = app.state.get("preview_cruising")
        if running is None:
            running = list(app.data("devices").get("cruising", []))
            app.state["preview_cruising"] = running
        return device in running


def start_cruise(app, req):
    device = req.params.get("deviceNum", "")
    forced = str(req.params.get("isForceCtrl", "false")).lower() == "true"
    if _cruising(app, device) and not forced:
        return app.fail(app.data("preview")["cruiseRunning"], "05")
    with app.lock:
        if device not in app.state["preview_cruising"]:
            app.state["preview_cruising"].append(device)
        app.state.setdefault("preview_cruise_started", {})[device] = req.params.get("cruiseGr")
    return app.ok()


def valid_stream_link(app, req):
    """Set {"phone_streams_gone": [phone ids]} through /__standin/state to say a stream is gone."""
    phone = req.params.get("phoneId") or req.params.get("phoneid") or ""
    gone = app.state.get("phone_streams_gone", [])
    return app.ok(streamLink=0 if not phone or phone in gone else 1)


def camera_control(app, req):
    """{"camera": "live/<number>", "action": "hang" | "stop" | "restart"} for the stand-in cameras."""
    camera = str(req.params.get("camera", ""))
    action = str(req.params.get("action", ""))
    if action not in ("hang", "stop", "restart") or not camera:
        return app.fail("参数错误", "01")
    if routes_video.control_camera(app, action, camera):
        return app.ok()
    return app.fail("摄像机未运行", "02")


def register(app):
    app.route("POST", "/device/startCruise", start_cruise, auth=True)
    app.route("POST", "/device/validStreamLink", valid_stream_link, auth=True)
    app.route("POST", "/standin/camera", camera_control)
