"""TV wall: the user's decoders (the device list asked for decoder type 114), from
data/tvwall*.json, and a record of every camera pushed to a decoder channel (state
"tvwallPushes": decoder, channel, device, window index and arrival time), which tests read through
POST /__standin/state. Decoders answer with the states POST /standin/deviceState set. Slow or
failing calls: the ordinary faults on each path."""
import time

import routes_map
from paging import listing

DECODER_TYPE = "114"


def _types(req):
    return [t.strip() for t in str(req.params.get("deviceTypes", "")).split(",") if t.strip()]


def register(app):
    devices = app.routes.get(("POST", "/device/list"))

    def device_list(app, req):
        # Decoders are not in the camera tree: they are listed only when their type is asked.
        if DECODER_TYPE in _types(req):
            decoders = routes_map.apply_device_state(app, app.data("tvwall")["decoders"])
            return app.ok(**listing(req.params, decoders))
        return devices[0](app, req)

    def add_device(app, req):
        push = {"decoderNum": req.params.get("decoderNum", ""), "channelNum": req.params.get("channelNum", ""),
                "deviceNum": req.params.get("deviceNum", ""), "definition": req.params.get("definition"),
                "time": time.time()}
        with app.lock:
            app.state.setdefault("tvwallPushes", []).append(push)
        return app.ok()

    app.route("POST", "/device/list", device_list, auth=True)
    app.route("POST", "/device/decoder/addDevice", add_device, auth=True)
