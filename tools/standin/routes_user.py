"""Client version, user profile, today's classes, the supervision report, talk accounts, phone
play and the tenant list; from data/users*.json. Talk start and stop: routes_voice.py."""
import routes_phone_users
from paging import with_base


def client_version(app, req):
    version = with_base(req, app.data("users")["clientVersion"])
    return app.ok(clientversion=version)


def user_info(app, req):
    users = app.data("users")["userInfo"]
    user = users.get(req.path_args[0]) if len(req.path_args) == 1 else None
    if user is None:
        return app.fail("用户不存在", "03")
    return app.ok(data=user)


def today_class(app, req):
    return app.ok(data=app.data("users")["todayClasses"])


def talk_info(app, req):
    talk = app.data("users")["talk"]
    account = talk.get(req.path_args[0]) if len(req.path_args) == 1 else None
    if account and "sipPort" in app.state:   # the stand-in's SIP server runs on a free port
        account = dict(account, sipserverport=str(app.state["sipPort"]))
    return app.ok(data=[account] if account else [])


def all_talks(app, req):
    return app.ok(data=app.data("users")["allTalks"] + routes_phone_users.added_talks(app))


def phone_play(app, req):
    phone = req.params.get("phoneid", "")
    if not phone:
        return app.fail("缺少手机编号", "02")
    return app.ok(result={"rtspuri": app.data("users")["phonePlayBase"] + phone})


def done(app, req):
    return app.ok()


def tenants(app, req):
    if req.query.get("sign") != "7E19C04D5AB2F8836D0E4C17B9A5F2D1" or not req.query.get("timeStamp"):
        return app.fail("签名错误", "97")
    listed = app.data("users")["tenants"]
    # State {"tenantCount": N}: a platform with N tenants, the sample ones first.
    extra = max(0, int(app.state.get("tenantCount") or 0) - len(listed))
    listed = listed + [{"tenantName": "租户%06d" % i, "tenantKey": "tn-extra-%06d" % i,
                        "companyName": "公司%06d" % i, "status": 1} for i in range(1, extra + 1)]
    return app.ok(result=listed)


def register(app):
    app.route("POST", "/version/getClientVersion", client_version, auth=True)
    app.prefix_route("GET", "/api/mobrix/userInfo", user_info, auth=True)
    app.route("GET", "/api/mobrix/notOverClassToday", today_class, auth=True)
    app.prefix_route("GET", "/api/mobrix/talkInfo", talk_info, auth=True)
    app.route("GET", "/api/mobrix/allTalksInfo", all_talks, auth=True)
    app.route("*", "/api/dict/talkPlay", phone_play, auth=True)
    app.route("POST", "/device/talkStorage", done, auth=True)
    app.route("POST", "/device/stopTalkStorage", done, auth=True)
    app.route("GET", "/api/tenant/tenantaccount/list", tenants)
