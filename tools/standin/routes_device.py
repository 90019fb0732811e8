"""Devices, the district tree, device groups, play addresses, and district and group changes,
from data/devices*.json."""
import itertools

import routes_map

from paging import listing

_ids = itertools.count(9001)


def _walk(districts):
    """Every device of the tree (channels of recorders stay inside their device)."""
    for d in districts:
        for child in d.get("children", []):
            if isinstance(child.get("children"), list) and child["children"] or "online" not in child:
                yield from _walk([child])
            else:
                yield child


def device_list(app, req):
    p = req.params
    devices = [d for d in _walk(app.data("devices")["tree"])
               if (not p.get("deviceNum") or p["deviceNum"] in d.get("value", ""))
               and (not p.get("deviceName") or p["deviceName"] in d.get("name", ""))
               and (not p.get("address") or p["address"] in d.get("address", ""))]
    return app.ok(**listing(req.params, devices))


def camera_tree(app, req):
    data = app.data("devices")
    return app.ok(onlineNum=data["onlineNum"], data=routes_map.apply_device_state(app, data["tree"]))


def group_list(app, req):
    return app.ok(groupList=app.data("devices")["groups"])


def media_play(app, req):
    device = req.params.get("deviceid", "")
    if not device:
        return app.fail("缺少设备编号", "02")
    return app.ok(result={"rtspuri": app.data("devices")["playBase"] + device})


def done(app, req):
    return app.ok()


def created(app, req):
    return app.ok(id=next(_ids))


def register(app):
    app.route("POST", "/device/list", device_list, auth=True)
    app.route("POST", "/api/mobrix/cameraTree", camera_tree, auth=True)
    app.route("POST", "/device/groupList", group_list, auth=True)
    app.route("*", "/api/dict/mediaPlay", media_play, auth=True)
    app.route("POST", "/device/update", done, auth=True)
    for path in ("rename", "remove", "moveDistrict", "moveDevice", "renameDevice"):
        app.route("POST", "/district/" + path, done, auth=True)
    app.route("POST", "/district/add", created, auth=True)
    app.route("POST", "/group/create", created, auth=True)
    for path in ("modify", "remove", "order", "addDevice", "batchAddDevice", "moveDevice", "delDevice",
                 "batchDelDevice"):
        app.route("POST", "/group/" + path, done, auth=True)
