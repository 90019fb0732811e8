"""The supervision report page the client's report module shows (data/report*.json): it names
the token it was asked with (?token= or the "token" header), so a test sees which login's token
reached the page, and it can be padded to the size a test asks for (state "reportBytes")."""
import html


def report(app, req):
    token = next((t for t in req.tokens() if t), "")   # from the address or the "token" header
    page = app.data("report")["page"].replace("{token}", html.escape(token))
    with app.lock:
        size = int(app.state.get("reportBytes", 0))
    if size > len(page.encode("utf-8")):
        filler = "<p>%s</p>\n" % ("巡查记录" * 64)
        page += filler * ((size - len(page.encode("utf-8"))) // len(filler.encode("utf-8")) + 1)
    return app.Reply(page, content_type="text/html;charset=UTF-8")


def register(app):
    app.route("GET", "/modules/mobrix/supervisionreport", report, auth=True)
