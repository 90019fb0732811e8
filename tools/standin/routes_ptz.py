"""Camera control: movement, presets, cruise strategies and PTZ lock, from data/devices*.json."""


def _cruising(app, req):
    return req.params.get("deviceid") in app.data("devices").get("cruising", [])


def move(app, req):
    if _cruising(app, req) and str(req.params.get("operator")) != "0":
        return app.fail("此摄像头处于自动巡航中", "07")
    return app.ok()


def get_preset(app, req):
    presets = app.data("devices").get("presets", {}).get(req.params.get("deviceNum", ""), [])
    return app.ok(listInfo=presets)


def get_cruise(app, req):
    cruises = app.data("devices").get("cruises", {}).get(req.params.get("deviceNum", ""), [])
    return app.ok(listInfo=cruises)


def done(app, req):
    return app.ok()


def register(app):
    for path in ("deviceCtrlPtz", "deviceCtrlFocus", "deviceCtrlZoom"):
        app.route("GET", "/api/dict/" + path, move, auth=True)
    app.route("POST", "/device/getPreset", get_preset, auth=True)
    app.route("POST", "/device/getCruise", get_cruise, auth=True)
    for path in ("setPreset", "delPreset", "usePreset", "setCruise", "delCruise", "startCruise", "lock",
                 "unLock"):
        app.route("POST", "/device/" + path, done, auth=True)
