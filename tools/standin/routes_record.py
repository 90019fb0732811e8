"""Cloud recordings, cloud storage start and stop, and files on a device's own storage, from
data/records*.json. Recording addresses point to this server's file server (/files)."""
from paging import page_info, with_base
from routes_playback import recent_records


def _cloud(app, req, device, start, end):
    files = app.data("records")["cloud"].get(device, []) + recent_records(app, device)
    hits = [f for f in files if (not end or f["playStartTime"] < end) and (not start or f["playEndTime"] > start)]
    return with_base(req, hits)


def file_query(app, req):
    p = req.params
    hits = _cloud(app, req, p.get("deviceid", ""), p.get("starttime", ""), p.get("endtime", ""))
    rows, page = page_info(hits, p.get("pagesize"), p.get("pagenum"))
    return app.ok(result=page, listInfo=rows)


def file_qty_query(app, req):
    p = req.params
    return app.ok(result=len(_cloud(app, req, p.get("deviceNum", ""), p.get("startTime", ""),
                                    p.get("endTime", ""))))


def local_file_query(app, req):
    p = req.params
    files = app.data("records")["local"].get(p.get("deviceId", ""), [])
    start, end = p.get("startTime", ""), p.get("endTime", "")
    hits = [f for f in files if (not end or f["startTimeString"] < end) and (not start or f["endTimeString"] > start)]
    if p.get("sort") == 1:
        hits = list(reversed(hits))
    rows, page = page_info(hits, p.get("numPerPage") or 20, p.get("pageNum"))
    return app.ok(pageInfo=page)


def local_file_play(app, req):
    device = req.params.get("deviceNum", "")
    return app.ok(rtspUrl="rtsp://127.0.0.1:8554/playback/%s?start=%s" % (device, req.params.get("startTime", "")))


def local_file_ctrl(app, req):
    return app.ok(result="RTSP/1.0 200 OK")


def done(app, req):
    return app.ok()


def register(app):
    app.route("GET", "/api/dict/storageFindVideorecord", file_query, auth=True)
    app.route("POST", "/device/fileQtyQuery", file_qty_query, auth=True)
    app.route("POST", "/devicestorage/excuteStore", done, auth=True)
    app.route("POST", "/devicestorage/breakStore", done, auth=True)
    app.route("POST", "/device/localFileReq", done, auth=True)
    app.route("POST", "/device/localFileQuery", local_file_query, auth=True)
    app.route("POST", "/device/localFilePlay", local_file_play, auth=True)
    app.route("POST", "/device/localFileCtrl", local_file_ctrl, auth=True)
