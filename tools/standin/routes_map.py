"""Device states changed by a test, so that the client's device-change poll has something to
find: the tree call (routes_device.py) answers with them from then on."""


def set_device_state(app, req):
    p = req.params
    number = str(p.get("deviceNum", ""))
    if not number:
        return app.fail("deviceNum 不能为空", "01")
    state = {}
    for key in ("online", "alarmStatus"):
        if key in p:
            state[key] = int(p[key])
    with app.lock:
        app.state.setdefault("device_state", {}).setdefault(number, {}).update(state)
    return app.ok()


def apply_device_state(app, districts):
    """Writes the states set by set_device_state into the tree (a fresh copy of the data)."""
    with app.lock:
        changed = dict(app.state.get("device_state", {}))
    if not changed:
        return districts

    def walk(nodes):
        for node in nodes:
            if node.get("value") in changed and "online" in node:
                node.update(changed[node["value"]])
            walk(node.get("children") or [])

    walk(districts)
    return districts


def register(app):
    app.route("POST", "/standin/deviceState", set_device_state)
