"""Operation logs, the FTP store of uploaded files and captured pictures, from
data/logs*.json, data/ftp*.json and data/images*.json."""
import itertools

from paging import listing, with_base

_ftp_ids = itertools.count(901)


def log_list(app, req):
    p = req.params
    logs = app.data("logs")["logs"]
    for key, field in (("logUserNameLike", "logUserName"), ("logOperateLike", "logOperate"),
                       ("logSessionIdLike", "logSessionId"), ("reqAddLike", "reqAdd")):
        if p.get(key):
            logs = [l for l in logs if p[key] in l[field]]
    if p.get("logLevel"):
        logs = [l for l in logs if l["logLevel"] == p["logLevel"]]
    if p.get("deviceNum"):
        logs = [l for l in logs if l["deviceNum"] == p["deviceNum"]]
    if p.get("startTime"):
        logs = [l for l in logs if l["logTime"] >= p["startTime"]]
    if p.get("endTime"):
        logs = [l for l in logs if l["logTime"] <= p["endTime"]]
    return app.ok(**listing(p, logs))


def ftp_list(app, req):
    p = req.params
    # A test may set its own files: POST /__standin/state {"ftpFiles": [...]}.
    files = with_base(req, app.state.get("ftpFiles") or app.data("ftp")["files"])
    if p.get("accountId"):
        files = [f for f in files if f["accountId"] == p["accountId"]]
    if p.get("fileName"):
        files = [f for f in files if p["fileName"] in f["fileName"]]
    if p.get("districtId"):
        files = [f for f in files if f.get("districtId") == p["districtId"]]
    if p.get("successFlag") in ("true", "false"):
        files = [f for f in files if f["successFlag"] == (p["successFlag"] == "true")]
    return app.ok(**listing(p, files))


def ftp_upload(app, req):
    if not req.params.get("fileName"):
        return app.fail("缺少文件名", "02")
    return app.ok(result=next(_ftp_ids))


def image_list(app, req):
    p = req.params
    images = with_base(req, app.data("images")["images"])
    if p.get("deviceId"):
        images = [i for i in images if i["deviceId"] == p["deviceId"]]
    if p.get("startTime"):
        images = [i for i in images if i["createTime"][:10] >= p["startTime"][:10]]
    if p.get("endTime"):
        images = [i for i in images if i["createTime"][:10] <= p["endTime"][:10]]
    return app.ok(**listing(p, images))


def valid_stream_link(app, req):
    return app.ok(streamLink=1 if req.params.get("phoneId") else 0)


def register(app):
    app.route("POST", "/log/list", log_list, auth=True)
    app.route("POST", "/ftp/list", ftp_list, auth=True)
    app.route("POST", "/ftp/upload", ftp_upload, auth=True)
    app.route("POST", "/deviceVideoImage/list", image_list, auth=True)
    app.route("POST", "/device/validStreamLink", valid_stream_link, auth=True)
