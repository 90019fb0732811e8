"""Voice: the stand-in's SIP server (sip_peer.py) and the talk start/stop calls that make a
phone call the client or hang up."""
import threading

from sip_peer import SipPeer


def _peer(app):
    return app.state["sipPeer"]


def talk_start(app, req):
    phone, client = req.params.get("phoneid", ""), req.params.get("pcid", "")
    if not phone or not client:
        return app.fail("缺少对讲参数", "02")
    # The client answers the call only after this reply told it the talk started.
    threading.Thread(target=_peer(app).call_client, args=(client, phone), daemon=True).start()
    return app.ok()


def talk_stop(app, req):
    _peer(app).hang_up(req.params.get("pcid", ""), req.params.get("phoneid", ""))
    return app.ok()


def refuse_messages(app, req):
    """The next count talk MESSAGEs from clients are refused (403)."""
    peer = _peer(app)
    with peer.lock:
        peer.refuse_messages = int(req.params.get("count", 1))
    return app.ok()


def phone_text(app, req):
    """The phone phoneid sends the client pcid a talk text."""
    sent = _peer(app).send_text(req.params.get("pcid", ""), req.params.get("phoneid", ""),
                                req.params.get("text", ""))
    return app.ok() if sent else app.fail("客户端未注册", "02")


def phone_hang_up(app, req):
    """The phone phoneid hangs up its call with the client pcid (a BYE from the phone)."""
    ended = _peer(app).hang_up(req.params.get("pcid", ""), req.params.get("phoneid", ""))
    return app.ok() if ended else app.fail("没有进行中的通话", "02")


def voice_log(app, req):
    return app.ok(data=_peer(app).snapshot())


def register(app):
    peer = SipPeer(app)
    app.state["sipPeer"] = peer
    app.state["sipPort"] = peer.port
    app.route("POST", "/api/dict/talkStart", talk_start, auth=True)
    app.route("POST", "/api/dict/talkStop", talk_stop, auth=True)
    app.route("GET", "/standin/voice/log", voice_log)
    app.route("POST", "/standin/voice/refuse", refuse_messages)
    app.route("POST", "/standin/voice/text", phone_text)
    app.route("POST", "/standin/voice/hangup", phone_hang_up)
