"""Alarms and alarm subscriptions, from data/alarms*.json; read marks are kept per server run.

Tests steer it through /__standin/state:
- "alarmFeed": alarms added to the sample ones (resend the grown list to add more);
- "alarmOrder": "oldest" answers polls oldest first (the platform's order is not promised);
- "alarmReadFail": an alarm id; a read-marking call that names it fails (one failing chunk);
- "subscriptions": replaces the sample subscriptions (an update writes it too).
A poll with a token this server never handed out (it was restarted) is answered as the
platform answers a session it dropped: a forced logout, sub-code "-2".
"""
from paging import listing


def _state(app, key, default=None):
    with app.lock:
        return app.state.get(key, default)


def _read_ids(app):
    with app.lock:
        return set(app.state.setdefault("alarmsRead", []))


def _alarms(app):
    return list(app.data("alarms")["alarms"]) + list(_state(app, "alarmFeed", []))


def _subtree_numbers(nodes, district, inside=False):
    """The numbers of every device and channel under the district with that id."""
    out = set()
    for n in nodes:
        here = inside or str(n.get("value")) == district
        if here:
            out.add(str(n.get("value")))
        for key in ("children", "deviceCatalogs"):
            if isinstance(n.get(key), list):
                out |= _subtree_numbers(n[key], district, here)
    return out


def _query(app, p):
    nums = [n for n in str(p.get("deviceNums", "")).split(",") if n]
    district = str(p.get("districtId", "") or "")
    if district:
        nums = sorted(_subtree_numbers(app.data("devices")["tree"], district)) or ["-"]
    start, end = p.get("startTime", ""), p.get("endTime", "")
    types = [t.split(",") for t in str(p.get("alarmTypeString", "")).split("/") if t]
    read = _read_ids(app)
    out = []
    for a in _alarms(app):
        a = dict(a)
        if a["deviceAlarmId"] in read:
            a["isRead"] = 1
        if nums and a["deviceNum"] not in nums:
            continue
        if (start and a["alarmTime"] < start) or (end and a["alarmTime"] > end):
            continue
        if p.get("isRead") in (0, 1) and a["isRead"] != p["isRead"]:
            continue
        if types and not any(str(a["alarmMethod"]) == t[0] and t[-1] in ("-1", str(a["alarmType"]))
                             for t in types):
            continue
        out.append(a)
    newest_first = p.get("timeSort") != 1 and _state(app, "alarmOrder") != "oldest"
    out.sort(key=lambda a: (a["alarmTime"], a["deviceAlarmId"]), reverse=newest_first)
    return out


def get_alarm(app, req):
    if not app.token_ok(req):
        return app.fail("此账户在其它终端登录", "-2")
    return app.ok(**listing(req.params, _query(app, req.params)))


def set_alarm_read(app, req):
    ids = [int(x) for x in str(req.params.get("deviceAlarmIds", "")).split(",") if x.strip().isdigit()]
    if not ids:
        return app.fail("缺少报警编号", "02")
    if _state(app, "alarmReadFail") in ids:
        return app.fail("设置已读失败", "01")
    with app.lock:
        app.state.setdefault("alarmsRead", []).extend(ids)
    return app.ok()


def set_query_read(app, req):
    ids = [a["deviceAlarmId"] for a in _query(app, req.params)]
    with app.lock:
        app.state.setdefault("alarmsRead", []).extend(ids)
    return app.ok()


def _subscriptions(app):
    subs = _state(app, "subscriptions")
    return list(app.data("alarms")["subscriptions"]) if subs is None else list(subs)


def get_subscription(app, req):
    status = req.params.get("status")
    return app.ok(subscriptionList=[s for s in _subscriptions(app) if status is None or s["status"] == status])


def update_subscription(app, req):
    devices = [d for d in str(req.params.get("deviceNum", "")).split(",") if d]
    if not devices:
        return app.fail("缺少设备编号", "02")
    methods = [m for m in str(req.params.get("messageMethod", "")).split(",") if m.isdigit()]
    push = str(req.params.get("pushType", ""))
    kept = [s for s in _subscriptions(app) if s["deviceNum"] not in devices]
    next_id = max([s["deviceSubscriptionId"] for s in kept] + [900]) + 1
    for d in devices:
        for m in methods:
            kept.append({"deviceSubscriptionId": next_id, "accountId": 42, "deviceNum": d,
                         "messageMethod": int(m), "pushType": push, "status": 0})
            next_id += 1
    with app.lock:
        app.state["subscriptions"] = kept
    return app.ok()


def register(app):
    app.route("POST", "/alarm/getAlarm", get_alarm)
    app.route("POST", "/alarm/setAlarmRead", set_alarm_read, auth=True)
    app.route("POST", "/alarm/setQueryAlarmsRead", set_query_read, auth=True)
    app.route("POST", "/subscription/getSubscription", get_subscription, auth=True)
    app.route("POST", "/subscription/update", update_subscription, auth=True)
