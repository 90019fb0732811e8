"""TV-wall decoders: channels, putting a camera on a channel, taking it off, tearing a stream
down; from data/decoders*.json."""
from paging import listing


def get_channel(app, req):
    channels = app.data("decoders")["decoders"].get(req.params.get("decoderNum", ""))
    if channels is None:
        return app.fail("解码器不存在", "03")
    return app.ok(**listing(req.params, channels))


def done(app, req):
    return app.ok()


def register(app):
    app.route("POST", "/device/decoder/getChannel", get_channel, auth=True)
    app.route("POST", "/device/decoder/addDevice", done, auth=True)
    app.route("POST", "/device/decoder/stopDevice", done, auth=True)
    app.route("POST", "/api/dict/mediaTeardown", done, auth=True)
