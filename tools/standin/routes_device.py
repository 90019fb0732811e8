"""Devices, the district tree, device groups, play addresses, and district and group changes,
from data/devices*.json."""
import itertools

import routes_map
import routes_phone_users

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


def _is_device(node):
    return "deviceId" in node


def _find(nodes, test, parent=None):
    """(node, the list holding it) of the first node that passes, depth first."""
    for n in nodes:
        if test(n):
            return n, nodes
        found = _find(n.get("children", []), test, n)
        if found[0] is not None:
            return found
    return None, None


def _channel(nodes, number):
    """The recorder channel numbered number, anywhere in the tree."""
    for n in nodes:
        for channel in n.get("deviceCatalogs") or []:
            if channel.get("deviceNum") == number:
                return channel
        found = _channel(n.get("children", []), number)
        if found is not None:
            return found
    return None


def _district(key):
    return lambda n: not _is_device(n) and str(n.get("value")) == str(key)


def _apply(tree, edit):
    """One district or device edit the platform took, applied to the tree."""
    path, p = edit
    if path == "add":
        parent, _ = _find(tree, _district(p.get("pid")))
        if parent is not None:
            parent.setdefault("children", []).append(
                {"value": str(p["newId"]), "pid": str(p.get("pid")), "name": p.get("name", ""), "children": []})
        return
    if path in ("renameDevice", "moveDevice"):
        node, holder = _find(tree, lambda n: _is_device(n) and n.get("value") == p.get("deviceNum"))
        if node is None and path == "renameDevice":
            node = _channel(tree, p.get("deviceNum"))
            if node is not None:
                node["name"] = p.get("newName", node.get("name"))
            return
    else:
        node, holder = _find(tree, _district(p.get("id")))
    if node is None:
        return
    if path in ("rename", "renameDevice"):
        node["name"] = p.get("newName", node.get("name"))
    elif path == "remove":
        holder.remove(node)
    else:  # moveDistrict, moveDevice
        target_key = p.get("newPid") if path == "moveDistrict" else p.get("newId")
        target, _ = _find(tree, _district(target_key))
        if target is not None and target is not node:
            holder.remove(node)
            if not _is_device(node):
                node["pid"] = str(target_key)
            target.setdefault("children", []).append(node)


def _devices(app):
    """The device data with the edits made so far."""
    data = app.data("devices")
    with app.lock:
        edits = list(app.state.get("treeEdits", []))
    for edit in edits:
        _apply(data["tree"], edit)
    return data


def device_list(app, req):
    p = req.params
    devices = [d for d in _walk(_devices(app)["tree"])
               if (not p.get("deviceNum") or p["deviceNum"] in d.get("value", ""))
               and (not p.get("deviceName") or p["deviceName"] in d.get("name", ""))
               and (not p.get("address") or p["address"] in d.get("address", ""))]
    return app.ok(**listing(req.params, devices))


def camera_tree(app, req):
    data = _devices(app)
    tree = routes_phone_users.apply_phone_users(app, routes_map.apply_device_state(app, data["tree"]))
    return app.ok(onlineNum=data["onlineNum"], data=tree)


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


def tree_edit(path):
    """A district or device edit: taken, and kept for the trees asked for later."""
    def handler(app, req):
        params = dict(req.params)
        reply = {}
        if path == "add":
            params["newId"] = reply["id"] = next(_ids)
        with app.lock:
            app.state.setdefault("treeEdits", []).append((path, params))
        return app.ok(**reply)
    return handler


def register(app):
    app.route("POST", "/device/list", device_list, auth=True)
    app.route("POST", "/api/mobrix/cameraTree", camera_tree, auth=True)
    app.route("POST", "/device/groupList", group_list, auth=True)
    app.route("*", "/api/dict/mediaPlay", media_play, auth=True)
    app.route("POST", "/device/update", done, auth=True)
    for path in ("add", "rename", "remove", "moveDistrict", "moveDevice", "renameDevice"):
        app.route("POST", "/district/" + path, tree_edit(path), auth=True)
    app.route("POST", "/group/create", created, auth=True)
    for path in ("modify", "remove", "order", "addDevice", "batchAddDevice", "moveDevice", "delDevice",
                 "batchDelDevice"):
        app.route("POST", "/group/" + path, done, auth=True)
