"""The directory behind slapd's socket backend: slapd reads the BER, this script keeps the people.

Usage: ils_server.py SOCKET TIME_TO_LIVE [PEOPLE]
Each request is printed as one line before it is answered. With PEOPLE it starts with that many
listed people, numbered from 0, whose e-mail addresses are "person%06d@example.org".
"""

import base64
import re
import socket
import sys

SUCCESS, NO_SUCH_OBJECT, ALREADY_EXISTS = 0, 32, 68
ABOUT_THE_REQUEST = ("msgid", "suffix", "deref", "sizelimit", "timelimit", "attrsonly", "credlen")

people = {}


def listed_person(number):
    email = f"person{number:06d}@example.org"
    return f"c=-,o=Microsoft,cn={email},objectClass=RTPerson", {
        "cn": email, "givenname": f"Given{number:06d}", "surname": f"Family{number:06d}",
        "rfc822mailbox": email, "location": "Conference room 4, second floor, north wing",
        "comment": "Reachable on weekdays from nine to five, otherwise leave a message",
        "c": "FI", "sappid": "ms-netmeeting", "sprotid": "h323", "sflags": "1",
        "ilsA32833566": "1", "ilsA32964638": "1" if number % 2 == 0 else "0",
        "sipaddress": str(0x0100000A + ((number % 250) << 24)), "ilsA39321630": "1"}


people.update(listed_person(number) for number in range(int(sys.argv[3]) if len(sys.argv) > 3 else 0))


def read_request(stream):
    text = b"".join(iter(stream.readline, b"\n")).decode().replace("\n ", "")
    operation, *lines = text.splitlines()
    fields = []
    for name, encoded, value in (re.match(r"([^:]*):?(:?) ?(.*)", line).groups() for line in lines):
        if name not in ABOUT_THE_REQUEST + ("-",):
            fields.append((name, base64.b64decode(value).decode("latin-1") if encoded else value))
    return operation, fields


def ldif(name, person):
    lines = [f"dn: {name}"]
    for attribute, value in person.items():
        if value:
            lines.append(f"{attribute}:: {base64.b64encode(value.encode('latin-1')).decode()}")
    return "\n".join(lines) + "\n\n"


def search(request):
    if request["base"] in people:
        return [request["base"]] if request["scope"] == "0" else []
    wanted = re.search(r"\(cn=(.*?)\)", request["filter"])
    cn = re.sub(r"\\(..)", lambda pair: chr(int(pair[1], 16)), wanted[1]) if wanted else None
    return [name for name, person in people.items() if cn in ("%", person["cn"].lower())]


def answer(operation, request):
    name = request.pop("dn", None)
    if operation == "SEARCH":
        return "".join(ldif(found, people[found]) for found in search(request)), SUCCESS
    if operation == "ADD":
        if name in people:
            return "", ALREADY_EXISTS
        people[name] = {"objectClass": "RTPerson", "sttl": sys.argv[2], **request}
    elif operation in ("MODIFY", "DELETE") and name not in people:
        return "", NO_SUCH_OBJECT
    elif operation == "DELETE":
        del people[name]
    return "", SUCCESS


with socket.socket(socket.AF_UNIX) as server:
    server.bind(sys.argv[1])
    server.listen()
    print("ready", file=sys.stderr, flush=True)
    while True:
        with server.accept()[0] as connection:
            operation, fields = read_request(connection.makefile("rb"))
            line = " ".join([operation] + [f"{name}={value}" for name, value in fields])
            sys.stdout.buffer.write(line.encode() + b"\n")
            sys.stdout.flush()
            if operation != "UNBIND":
                entries, code = answer(operation, dict(fields))
                connection.sendall(f"{entries}RESULT\ncode: {code}\n\n".encode())
