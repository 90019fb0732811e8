"""The client version as start-up asks for it, before any login: no token needed.

The record is data/version*.json's "clientVersion" ("{base}" becomes this server's address),
with the keys of the state's "clientVersion" object laid over it, so a test can announce a
newer or a forced version (POST /__standin/state {"clientVersion": {"nversion": ...}})."""
import json


def client_version(app, req):
    record = dict(app.data("version")["clientVersion"])
    with app.lock:
        record.update(app.state.get("clientVersion") or {})
    base = "http://" + (req.header("Host") or "127.0.0.1")
    record = json.loads(json.dumps(record, ensure_ascii=False).replace("{base}", base))
    return app.ok(clientversion=record)


def register(app):
    # Replaces the logged-in variant of routes_user: the check runs before the login.
    app.route("POST", "/version/getClientVersion", client_version)
