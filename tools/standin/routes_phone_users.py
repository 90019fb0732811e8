"""Phone users a test adds while the client runs, so that its change poll finds someone new:
POST /standin/phoneUser {"district": key, "accountId": n, "accountNum": "...", "realName": "...",
"online": 0|1} adds one to that district's accounts in the tree call (routes_device.py) and to
the list of all phone users (routes_user.py) from then on."""


def add_phone_user(app, req):
    p = req.params
    if not p.get("district") or not p.get("accountNum"):
        return app.fail("district 和 accountNum 不能为空", "01")
    user = {
        "accountId": int(p.get("accountId", 0)),
        "accountName": str(p.get("accountName", p["accountNum"])),
        "realName": str(p.get("realName", "")),
        "accountNum": str(p["accountNum"]),
        "online": int(p.get("online", 1)),
    }
    with app.lock:
        app.state.setdefault("phone_users", []).append((str(p["district"]), user))
    return app.ok()


def added(app):
    with app.lock:
        return list(app.state.get("phone_users", []))


def apply_phone_users(app, districts):
    """Puts the users added so far into their districts' accounts (a fresh copy of the data)."""
    users = added(app)

    def walk(nodes):
        for node in nodes:
            if "deviceId" in node:
                continue
            for district, user in users:
                if str(node.get("value")) == district:
                    node.setdefault("accountList", []).append(dict(user))
            walk(node.get("children") or [])

    if users:
        walk(districts)
    return districts


def added_talks(app):
    """The added users as the list of all phone users gives them."""
    return [{"accountId": u["accountId"], "accountName": u["accountName"], "talkUserName": u["realName"],
             "accountid": u["accountNum"], "online": u["online"]} for _, u in added(app)]


def register(app):
    app.route("POST", "/standin/phoneUser", add_phone_user)
