#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/TARGET/ (run from the tree's
top folder). Each seed is a small input of the target's own layout (see each target's
comment): typical requests and replies, good and damaged."""
import os
import struct


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def with_crc(frame):
    c = crc16(frame)
    return bytes(frame) + bytes([c & 0xFF, c >> 8])


def mbap(tid, pdu):
    return struct.pack(">HHH", tid, 0, len(pdu)) + bytes(pdu)


def read_reply(slave, function, count):
    return bytes([slave, function, 2 * count]) + bytes(k % 256 for k in range(2 * count))


def write(target, name, data):
    os.makedirs(f"fuzz/corpus/{target}", exist_ok=True)
    with open(f"fuzz/corpus/{target}/{name}", "wb") as f:
        f.write(data)


# --- framers: flags, request length - 2, request, hint, transaction id, segment seed, stream
def framer(name, flags, request, hint, stream, tid=7, seed=3):
    data = bytes([flags, len(request) - 2]) + bytes(request) + struct.pack(">hH", hint, tid)
    write("framers", name, data + bytes([seed]) + bytes(stream))


read80 = [1, 3, 0, 6, 0, 0x50]
write6 = [1, 6, 8, 3, 0, 2]
write16 = [1, 16, 8, 6, 0, 2, 4, 0x12, 0x34, 0x56, 0x78]
command = [1, 14, 0x5A, 0xC3, 0x04, 0xD2, 7, 0xA5]
set_clock = [1, 14, 0xA3, 0, 26, 1, 1, 12, 0, 0, 4, 0]
record = [1, 20, 7, 6, 0, 4, 0, 0, 5, 38]
record_reply = bytes([1, 20, 78, 77, 6]) + bytes(range(76))
for flags, kind in ((0, "serial"), (2, "rtu_tcp")):
    framer(f"{kind}_read80", flags, read80, 160, with_crc(read_reply(1, 3, 80)))
    framer(f"{kind}_read80_bad_crc", flags, read80, 160, with_crc(read_reply(1, 3, 80))[:-1] + b"\0")
    framer(f"{kind}_exception", flags, read80, 160, with_crc([1, 0x83, 2]))
    framer(f"{kind}_write6", flags, write6, 0, with_crc(write6))
    framer(f"{kind}_write6_other_value", flags, write6, 0, with_crc(write6[:5] + [3]))
    framer(f"{kind}_write16", flags, write16, 0, with_crc(write16[:6]))
    framer(f"{kind}_command", flags, command, 10, with_crc(command))
    framer(f"{kind}_set_clock", flags, set_clock, 0, with_crc(set_clock[:8]))
    framer(f"{kind}_record", flags, record, 76, with_crc(record_reply))
framer("mbap_read80", 1, read80, 160, mbap(7, read_reply(1, 3, 80)))
framer("mbap_stale_then_answer", 1, read80, 160, mbap(6, read_reply(1, 3, 80)) + mbap(7, read_reply(1, 3, 80)))
framer("mbap_exception", 1, read80, 160, mbap(7, [1, 0x83, 2]))
framer("mbap_write6", 1, write6, 0, mbap(7, write6))
framer("mbap_set_clock", 1, set_clock, 0, mbap(7, set_clock[:8]))
framer("mbap_record", 1, record, 76, mbap(7, record_reply))

# --- codecs: characters, slave, register, value, bit to flip, then the bytes
def codec(name, characters, data, register=6, value=80, flip=5):
    write("codecs", name, bytes([characters, 1]) + struct.pack(">hhH", register, value, flip) + bytes(data))


codec("floats", 8, struct.pack(">ff", 230.0, 1.0))
codec("text", 15, b"ZENT4-EXT\0\0\0\0\0\0\0")
codec("nan", 4, b"\x7f\xc0\x00\x01\xff\xff\xff\xff")
codec("empty", 0, b"", register=-1, value=-1)

# --- ini: texts
write("ini", "lf", b"[Espa\xf1ol]\n0000 = Hola\\nmundo\n0001 = \"  x  \"\n[English]\n0000 = Hello\n")
write("ini", "crlf", b"\xef\xbb\xbf; c\r\n[S]\r\n0000 = a\\x41\\\\\r\n[S]\r\nt=v\r\n")
write("ini", "cr", b"[Uno]\r0000 = u\r[Dos]\r0000 = d0\r0001 = d1")
write("ini", "odd", b"t = before\n[\n[]\n[ x ]\n= no tag\njust words\n# c\n[x]\nT = 1\nt = 2\n")

# --- meter: type, slave, then (PDU length - 1, PDU) pairs
def meter(name, type_index, pdus):
    data = bytes([type_index, 0])
    for p in pdus:
        data += bytes([len(p) - 1]) + bytes(p)
    write("meter", name, data)


meter("readouts", 2, [[3, 0, 6, 0, 80], [3, 0xFF, 0xE0, 0, 15], [3, 0xFF, 0, 0, 15], [4, 0, 150, 0, 1]])
meter("writes", 2, [[6, 8, 4, 0, 1], [16, 7, 0xFC, 0, 3, 6, 26, 1, 1, 12, 0, 0], [5, 0, 0, 0xFF, 0]])
meter("commands", 0, [[14, 0x5A, 0xC3, 0x04, 0xD2, 1, 0xA5], [14, 0xA3, 0, 26, 2, 29, 12, 0, 0, 4, 0]])
meter("records_energy", 0, [[20, 7, 6, 0, 4, 0, 0, 0, 1], [20, 7, 6, 0, 4, 0xFF, 0xFF, 0, 0]])
meter("records_fields", 2, [[20, 7, 6, 0, 4, 0, 0, 0, 38], [6, 8, 4, 0, 1], [20, 7, 6, 0, 4, 0, 0, 1, 38]])
meter("bad", 1, [[3, 0, 6, 0, 200], [99], [16, 8, 0, 0, 1, 5, 1]])

# --- state: the simulated meter's state file
write("state", "two_meters", b"# zent4-meter state\nzent4-meter-state 2\nmeter 1\nclock-offset -3600\n150 256\n"
      b"2059 4321\nmeter 17\nclock-offset 0\n2320 65535\n")
write("state", "first_version", b"# zent4-meter state\r\nclock-offset 60\r\n2052 271\r\n2096 2\r\n")
write("state", "bad", b"zent4-meter-state 2\nmeter 5\n2053 1 2\n")

# --- meter_file: texts, from the documented example
with open("docs/meter-file.example.json", "rb") as f:
    example = f.read()
head = example[: example.index(b'"blocks": {')]
write("meter_file", "whole", example)
write("meter_file", "one_block", head + b'"blocks": {\n    "access_code": {\n      "code": 1234\n    }\n  }\n}\n')
write("meter_file", "version_2", example.replace(b'"version": 1', b'"version": 2', 1))
write("meter_file", "odd_values", example.replace(b'"contrast": 1', b'"contrast": 1.5, "hue": [1, {"a": null}]', 1)
      .replace(b'"ip_address": "192.168.1.100"', b'"ip_address": "192.168.1.100.7"', 1))
write("meter_file", "cut", example[:2000])
