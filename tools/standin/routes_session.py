"""Login, logout, password change and heartbeat, from data/accounts*.json."""
import time


def _users(app):
    if "users" not in app.state:
        data = app.data("accounts") or {}
        app.state["users"] = data.get("users", [])
        app.state["sessionTimeout"] = data.get("sessionTimeout", "1800")
        app.state["sip"] = dict(data.get("sip", {}))
        if "sipPort" in app.state:   # the stand-in's SIP server runs on a free port
            app.state["sip"]["sipServerPort"] = app.state["sipPort"]
    return app.state["users"]


def login(app, req):
    body = req.json if isinstance(req.json, dict) else {}
    name, password, tenant = body.get("username"), body.get("password"), body.get("tenant")
    user = next((u for u in _users(app) if u["username"] == name), None)
    if user is None or user["password"] != password or user.get("tenant", tenant) != tenant:
        return app.fail("用户名或密码错误", "01")
    with app.lock:
        warned = user.get("warned", False)
        if user.get("loggedInElsewhere") and not warned:
            user["warned"] = True
            return app.fail("该账号已在其他地方登录，是否继续登录？", "04")
        user["warned"] = False
    token, session = app.new_session()
    with app.lock:
        app.state["lastSession"] = session  # tests compare the cookie later calls send
    sip = app.state["sip"]
    reply = app.ok(account=user["account"], token=token, sessionTimeout=app.state["sessionTimeout"],
                   serverTime=time.strftime("%Y-%m-%d %H:%M:%S"), **sip)
    return reply, [("Set-Cookie", "SESSION=%s; Path=/; HttpOnly" % session)]


def logout(app, req):
    with app.lock:
        for t in req.tokens():
            app.tokens.discard(t)
    return app.ok()


def heartbeat(app, req):
    body = req.json if isinstance(req.json, dict) else {}
    if not isinstance(body.get("accountId"), int):
        return app.fail("缺少accountId", "02")
    return app.ok()


def update_password(app, req):
    body = req.json if isinstance(req.json, dict) else {}
    token_user = None
    for u in _users(app):
        if u["password"] == body.get("password"):
            token_user = u
    if token_user is None:
        return app.fail("原密码错误", "03")
    if not body.get("newPassword"):
        return app.fail("新密码不能为空", "05")
    token_user["password"] = body["newPassword"]
    return app.ok()


def register(app):
    app.route("POST", "/s/login", login)
    app.route("POST", "/logout", logout, auth=True)
    app.route("POST", "/heartBeat", heartbeat, auth=True)
    app.route("POST", "/api/mobrix/updatePassword", update_password, auth=True)
