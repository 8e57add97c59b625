#!/usr/bin/python3
"""A mail server on 127.0.0.1 for the tests, on Debian's python3-aiosmtpd.

Prints "PORT <n>" when it listens, then one line "MAIL <json>" per accepted message (sender,
recipients, data). Stops when its standard input closes, so it never outlives the test.

Options: --user/--password require a log-in (AUTH PLAIN/LOGIN); --cert/--key offer STARTTLS and
require it; --drop mail|data closes the connection at that command instead of answering.
"""
import argparse
import asyncio
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, args):
        self.args = args

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.args.drop == "mail":
            server.transport.abort()
            return "421 closing"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.drop == "data":
            server.transport.abort()
            return "421 closing"
        record = {
            "from": envelope.mail_from,
            "to": list(envelope.rcpt_tos),
            "data": envelope.content.decode("utf-8", "replace"),
            "login": (session.login_data.decode() if isinstance(session.login_data, bytes)
                      else (session.login_data or "")),
        }
        print("MAIL " + json.dumps(record), flush=True)
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--cert", default="")
    p.add_argument("--key", default="")
    p.add_argument("--drop", default="", choices=["", "mail", "data"])
    args = p.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False)

    kwargs = {"hostname": "talvor-test"}
    if args.user:
        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=bool(args.cert))
    if args.cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)
        kwargs.update(tls_context=ctx, require_starttls=True)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(args)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, loop=loop, **kwargs), "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def stdin_closed():
        if not sys.stdin.buffer.read1(4096):
            loop.stop()
    loop.add_reader(sys.stdin.fileno(), stdin_closed)
    loop.run_forever()


if __name__ == "__main__":
    main()
