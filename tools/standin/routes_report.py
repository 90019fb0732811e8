"""The supervision report page the client's report module shows: a small HTML page that names
the token it was asked with (the address carries it as ?token=), so a test can see which login's
token reached the page. An unknown token gets the page's refusal instead."""
import html


def report_page(app, req):
    token = req.query.get("token", "")
    if not app.token_ok(req):
        body = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>督导报告</title></head>" \
               "<body><h1>督导报告</h1><p id='state'>登录已失效</p></body></html>"
        return app.Reply(body, status=200, content_type="text/html;charset=UTF-8")
    body = (
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>督导报告</title>"
        "<style>body{font:16px sans-serif;margin:24px;background:#f4f7fb;color:#1d2b3a}"
        "table{border-collapse:collapse;margin-top:12px}td,th{border:1px solid #9fb3c8;padding:6px 14px}"
        "th{background:#2f6fb3;color:#fff}</style></head><body>"
        "<h1>督导报告</h1><p>令牌：<span id='token'>%s</span></p>"
        "<table><tr><th>区域</th><th>设备总数</th><th>在线率</th><th>告警</th></tr>"
        "<tr><td>鼓楼区</td><td>12</td><td>83%%</td><td>2</td></tr>"
        "<tr><td>台江区</td><td>8</td><td>75%%</td><td>1</td></tr></table>"
        "<script>function reportToken(){return document.getElementById('token').textContent;}</script>"
        "</body></html>" % html.escape(token))
    return app.Reply(body, status=200, content_type="text/html;charset=UTF-8")


def register(app):
    app.route("GET", "/modules/mobrix/supervisionreport", report_page)
