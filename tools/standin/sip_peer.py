"""The platform's SIP server as the stand-in plays it: a registrar with digest challenge, the
answer to keepalive and talk MESSAGEs, and phones that call a registered client (INVITE with
SDP, ACK, A-law RTP both ways, BYE either way). UDP on 127.0.0.1 only; everything it sees is
kept in a log that tests read through /standin/voice/log."""
import hashlib
import random
import re
import socket
import struct
import threading
import time

REALM = "lumaris.standin"
SILENCE_ALAW = b"\xd5" * 160   # 20 ms of A-law silence at 8 kHz


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def parse(data):
    """(first line, headers as a dict of lower-case name -> first value, body) or None."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        return None
    head, _, body = text.partition("\r\n\r\n")
    lines = head.split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, sep, value = line.partition(":")
        if sep:
            headers.setdefault(name.strip().lower(), value.strip())
    return lines[0], headers, body


def uri_user(value):
    m = re.search(r"sip:([^@>;]+)@", value or "")
    return m.group(1) if m else ""


def digest_params(value):
    return dict(re.findall(r'(\w+)="?([^",]*)"?', value or ""))


class Call:
    def __init__(self, phone, client, addr):
        self.phone, self.client, self.addr = phone, client, addr
        self.call_id = "%08x@127.0.0.1" % random.getrandbits(32)
        self.tag = "%08x" % random.getrandbits(32)
        self.branch = "z9hG4bK%08x" % random.getrandbits(32)
        self.remote_tag = ""
        self.state = "inviting"
        self.rtp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.rtp.bind(("127.0.0.1", 0))
        self.rtp.settimeout(0.02)
        self.media_to = None
        self.received = 0      # RTP packets from the client
        self.sent = 0
        self.ssrcs = set()     # SSRCs seen in the client's packets


class SipPeer:
    def __init__(self, app):
        self.app = app
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.port = self.sock.getsockname()[1]
        self.lock = threading.Lock()
        self.log = []            # {"kind": ..., ...} in arrival order
        self.contacts = {}       # account -> (host, port) of its registration
        self.calls = {}          # call id -> Call
        self.nonce = "%016x" % random.getrandbits(64)
        self.refuse_messages = 0  # talk MESSAGEs still to be refused (403), as a phone gone away
        self.sn = 100
        self.stop = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    # -- accounts ---------------------------------------------------------------
    def password_of(self, account):
        users = self.app.data("users") or {}
        for talk in users.get("talk", {}).values():
            if talk.get("accountid") == account:
                return talk.get("accountpwd")
        return None

    # -- transport --------------------------------------------------------------
    def send(self, text, addr):
        self.sock.sendto(text.encode("utf-8"), addr)

    def record(self, kind, **fields):
        with self.lock:
            self.log.append(dict(kind=kind, time=time.time(), **fields))

    def answer(self, first, headers, addr, status, reason, extra="", to_tag="", body=""):
        to = headers.get("to", "")
        if to_tag and ";tag=" not in to:
            to += ";tag=" + to_tag
        text = ("SIP/2.0 %d %s\r\nVia: %s\r\nFrom: %s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: %s\r\n%s"
                "Content-Length: %d\r\n\r\n%s" % (status, reason, headers.get("via", ""),
                                                  headers.get("from", ""), to,
                                                  headers.get("call-id", ""),
                                                  headers.get("cseq", ""), extra,
                                                  len(body.encode("utf-8")), body))
        self.send(text, addr)

    def serve(self):
        self.sock.settimeout(0.2)
        while not self.stop.is_set():
            try:
                data, addr = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            msg = parse(data)
            if msg:
                try:
                    self.handle(msg, addr)
                except Exception as e:   # one bad datagram must not end the server
                    self.record("error", text=str(e))

    def handle(self, msg, addr):
        first, headers, body = msg
        if first.startswith("SIP/2.0"):
            self.on_response(first, headers, body, addr)
            return
        method = first.split(" ", 1)[0]
        if method == "REGISTER":
            self.on_register(first, headers, addr)
        elif method == "MESSAGE":
            sn = re.search(r"<SN>(\d+)</SN>", body)
            kind = "keepalive" if "<CmdType>Keepalive</CmdType>" in body else "message"
            refused = False
            with self.lock:
                if kind == "message" and self.refuse_messages > 0:
                    self.refuse_messages -= 1
                    refused = True
            self.record(kind, to=uri_user(headers.get("to")), sender=uri_user(headers.get("from")),
                        sn=int(sn.group(1)) if sn else None, body=body, result=403 if refused else 200)
            if refused:
                self.answer(first, headers, addr, 403, "Forbidden", to_tag="srv")
            else:
                self.answer(first, headers, addr, 200, "OK", to_tag="srv")
        elif method == "BYE":
            call = self.calls.get(headers.get("call-id", ""))
            self.answer(first, headers, addr, 200 if call else 481, "OK" if call else "No Call")
            if call:
                self.end_call(call, "client")
        elif method == "ACK":
            pass
        else:
            self.answer(first, headers, addr, 501, "Not Implemented")

    def on_register(self, first, headers, addr):
        account = uri_user(headers.get("from"))
        if self.app.state.get("sipRefuse"):   # tests of the login without voice
            self.record("register", account=account, result=403)
            self.answer(first, headers, addr, 403, "Forbidden", to_tag="srv")
            return
        auth = headers.get("authorization")
        if not auth:
            self.record("register", account=account, result=401)
            challenge = ('WWW-Authenticate: Digest realm="%s", nonce="%s", qop="auth", '
                         'opaque="standin", algorithm=MD5\r\n' % (REALM, self.nonce))
            self.answer(first, headers, addr, 401, "Unauthorized", challenge, to_tag="srv")
            return
        p = digest_params(auth)
        password = self.password_of(p.get("username", ""))
        ok = password is not None and p.get("nonce") == self.nonce
        if ok:
            ha1 = md5("%s:%s:%s" % (p["username"], p.get("realm", ""), password))
            ha2 = md5("REGISTER:%s" % p.get("uri", ""))
            if p.get("qop"):
                want = md5(":".join([ha1, p["nonce"], p.get("nc", ""), p.get("cnonce", ""),
                                     p["qop"], ha2]))
            else:
                want = md5("%s:%s:%s" % (ha1, p["nonce"], ha2))
            ok = want == p.get("response")
        self.record("register", account=account, result=200 if ok else 403)
        if not ok:
            self.answer(first, headers, addr, 403, "Forbidden", to_tag="srv")
            return
        with self.lock:
            self.contacts[account] = addr
        expires = headers.get("expires", "3600")
        self.answer(first, headers, addr, 200, "OK", "Expires: %s\r\n" % expires, to_tag="srv")

    # -- phones calling the client ----------------------------------------------
    def call_client(self, client, phone):
        """A phone calls the client that registered as client; False when it never registered."""
        with self.lock:
            addr = self.contacts.get(client)
        if not addr:
            self.record("call", phone=phone, client=client, result="not registered")
            return False
        call = Call(phone, client, addr)
        with self.lock:
            self.calls[call.call_id] = call
        rtp_port = call.rtp.getsockname()[1]
        sdp = ("v=0\r\no=%s 0 0 IN IP4 127.0.0.1\r\ns=Talk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
               "m=audio %d RTP/AVP 8\r\na=sendrecv\r\na=rtpmap:8 PCMA/8000\r\ny=0100000001\r\n"
               "f=v/////a/1/8/1\r\n" % (phone, rtp_port))
        call.invite = ("INVITE sip:%s@%s:%d SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%d;branch=%s\r\n"
                       "From: <sip:%s@127.0.0.1:%d>;tag=%s\r\nTo: <sip:%s@%s:%d>\r\n"
                       "Call-ID: %s\r\nCSeq: 1 INVITE\r\nContact: <sip:%s@127.0.0.1:%d>\r\n"
                       "Max-Forwards: 70\r\nSubject: %s:0,%s:0\r\nContent-Type: application/sdp\r\n"
                       "Content-Length: %d\r\n\r\n%s" % (
                           client, addr[0], addr[1], self.port, call.branch, phone, self.port,
                           call.tag, client, addr[0], addr[1], call.call_id, phone, self.port,
                           client, phone, len(sdp), sdp))
        self.record("call", phone=phone, client=client, result="invite")
        self.send(call.invite, addr)
        threading.Thread(target=self.resend_invite, args=(call,), daemon=True).start()
        return True

    def resend_invite(self, call):
        for delay in (0.5, 1, 2, 4, 4, 4):
            time.sleep(delay)
            if call.state != "inviting":
                return
            self.send(call.invite, call.addr)
        if call.state == "inviting":
            self.end_call(call, "no answer")

    def on_response(self, first, headers, body, addr):
        call = self.calls.get(headers.get("call-id", ""))
        if not call or "INVITE" not in headers.get("cseq", ""):
            return
        status = int(first.split(" ")[1])
        if status < 200:
            if call.state == "inviting":
                call.state = "proceeding"
            return
        m = re.search(r";tag=([^;>\s]+)", headers.get("to", ""))
        call.remote_tag = m.group(1) if m else ""
        ack = ("ACK sip:%s@%s:%d SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%d;branch=%s%s\r\n"
               "From: <sip:%s@127.0.0.1:%d>;tag=%s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: 1 ACK\r\n"
               "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n" % (
                   call.client, addr[0], addr[1], self.port, call.branch,
                   "" if status >= 300 else "a", call.phone, self.port, call.tag,
                   headers.get("to", ""), call.call_id))
        self.send(ack, addr)
        if status >= 300:
            self.record("call", phone=call.phone, client=call.client, result=status)
            self.end_call(call, "refused")
            return
        if call.state == "up":
            return   # a repeated 200
        media = re.search(r"m=audio (\d+)", body)
        conn = re.search(r"c=IN IP4 ([0-9.]+)", body)
        if not media or not conn or conn.group(1) != "127.0.0.1":
            self.record("call", phone=call.phone, client=call.client, result="bad answer")
            self.end_call(call, "bad answer")
            return
        call.media_to = (conn.group(1), int(media.group(1)))
        call.state = "up"
        self.record("call", phone=call.phone, client=call.client, result=200)
        threading.Thread(target=self.media, args=(call,), daemon=True).start()

    def media(self, call):
        """20 ms A-law packets of silence to the client while counting the client's packets."""
        seq, stamp, ssrc = random.getrandbits(16), 0, 100000001
        next_send = time.monotonic()
        while call.state == "up" and not self.stop.is_set():
            now = time.monotonic()
            if now >= next_send:
                header = struct.pack("!BBHII", 0x80, 8, seq & 0xFFFF, stamp & 0xFFFFFFFF, ssrc)
                try:
                    call.rtp.sendto(header + SILENCE_ALAW, call.media_to)
                    call.sent += 1
                except OSError:
                    pass
                seq, stamp, next_send = seq + 1, stamp + 160, next_send + 0.02
            try:
                data = call.rtp.recv(2048)
                if len(data) >= 12:
                    call.received += 1
                    call.ssrcs.add(struct.unpack("!I", data[8:12])[0])
            except (socket.timeout, OSError):
                pass
        call.rtp.close()

    def hang_up(self, client, phone):
        """The phone ends its call with the client (BYE); False when none is up."""
        with self.lock:
            call = next((c for c in self.calls.values()
                         if c.client == client and c.phone == phone and c.state == "up"), None)
        if not call:
            return False
        bye = ("BYE sip:%s@%s:%d SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%08x\r\n"
               "From: <sip:%s@127.0.0.1:%d>;tag=%s\r\nTo: <sip:%s@%s:%d>;tag=%s\r\n"
               "Call-ID: %s\r\nCSeq: 2 BYE\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n" % (
                   client, call.addr[0], call.addr[1], self.port, random.getrandbits(32),
                   call.phone, self.port, call.tag, client, call.addr[0], call.addr[1],
                   call.remote_tag, call.call_id))
        self.send(bye, call.addr)
        self.end_call(call, "phone")
        return True

    def send_text(self, client, phone, text):
        """The phone sends the client a talk text (MESSAGE); False when the client never registered."""
        with self.lock:
            addr = self.contacts.get(client)
            self.sn += 1
            sn = self.sn
        if not addr:
            return False
        body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Notify>\r\n"
                "<CmdType>TalkInteraction</CmdType>\r\n<SN>%d</SN>\r\n<DeviceID>%s</DeviceID>\r\n"
                "<Info>\r\n<Message>%s</Message>\r\n</Info>\r\n</Notify>\r\n" % (sn, phone, text))
        size = len(body.encode("utf-8"))
        msg = ("MESSAGE sip:%s@%s:%d SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%08x\r\n"
               "From: <sip:%s@127.0.0.1:%d>;tag=%08x\r\nTo: <sip:%s@%s:%d>\r\n"
               "Call-ID: %08x@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\n"
               "Content-Type: Application/MANSCDP+xml\r\nContent-Length: %d\r\n\r\n%s" % (
                   client, addr[0], addr[1], self.port, random.getrandbits(32), phone, self.port,
                   random.getrandbits(32), client, addr[0], addr[1], random.getrandbits(32), size, body))
        self.record("text", phone=phone, client=client, text=text)
        self.send(msg, addr)
        return True

    def end_call(self, call, by):
        if call.state == "ended":
            return
        call.state = "ended"
        self.record("hangup", phone=call.phone, client=call.client, by=by,
                    received=call.received, sent=call.sent, ssrcs=sorted(call.ssrcs))

    def snapshot(self):
        with self.lock:
            calls = [dict(phone=c.phone, client=c.client, state=c.state, received=c.received,
                          sent=c.sent, ssrcs=sorted(c.ssrcs)) for c in self.calls.values()]
            return {"port": self.port, "log": list(self.log), "calls": calls,
                    "registered": sorted(self.contacts)}
