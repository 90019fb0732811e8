"""Alarms and alarm subscriptions, from data/alarms*.json; read marks are kept per server run."""
from paging import listing


def _read_ids(app):
    with app.lock:
        return set(app.state.setdefault("alarmsRead", []))


def _query(app, p):
    nums = [n for n in str(p.get("deviceNums", "")).split(",") if n]
    start, end = p.get("startTime", ""), p.get("endTime", "")
    read = _read_ids(app)
    out = []
    for a in app.data("alarms")["alarms"]:
        a = dict(a)
        if a["deviceAlarmId"] in read:
            a["isRead"] = 1
        if nums and a["deviceNum"] not in nums:
            continue
        if (start and a["alarmTime"] < start) or (end and a["alarmTime"] > end):
            continue
        if p.get("isRead") in (0, 1) and a["isRead"] != p["isRead"]:
            continue
        out.append(a)
    out.sort(key=lambda a: a["alarmTime"], reverse=p.get("timeSort") != 1)
    return out


def get_alarm(app, req):
    return app.ok(**listing(req.params, _query(app, req.params)))


def set_alarm_read(app, req):
    ids = [int(x) for x in str(req.params.get("deviceAlarmIds", "")).split(",") if x.strip().isdigit()]
    if not ids:
        return app.fail("缺少报警编号", "02")
    with app.lock:
        app.state.setdefault("alarmsRead", []).extend(ids)
    return app.ok()


def set_query_read(app, req):
    ids = [a["deviceAlarmId"] for a in _query(app, req.params)]
    with app.lock:
        app.state.setdefault("alarmsRead", []).extend(ids)
    return app.ok()


def get_subscription(app, req):
    subs = app.data("alarms")["subscriptions"]
    status = req.params.get("status")
    return app.ok(subscriptionList=[s for s in subs if status is None or s["status"] == status])


def update_subscription(app, req):
    if not req.params.get("deviceNum"):
        return app.fail("缺少设备编号", "02")
    return app.ok()


def register(app):
    app.route("POST", "/alarm/getAlarm", get_alarm, auth=True)
    app.route("POST", "/alarm/setAlarmRead", set_alarm_read, auth=True)
    app.route("POST", "/alarm/setQueryAlarmsRead", set_query_read, auth=True)
    app.route("POST", "/subscription/getSubscription", get_subscription, auth=True)
    app.route("POST", "/subscription/update", update_subscription, auth=True)
