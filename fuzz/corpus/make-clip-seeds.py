#!/usr/bin/env python3
# Writes the seeds of fuzz_clip into corpus/clip: WAV (and Wave64, RF64)
# headers at the edges of what a header may claim. Run from anywhere; the
# files are small and kept in the repository.
import math, os, struct

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clip")
os.makedirs(out, exist_ok=True)


def tone(frames, channels, amp=0.5):
    return b"".join(struct.pack("<h", int(amp * 32767 * math.sin(i * 0.3))) * channels for i in range(frames))


def fmt(channels, rate, bits=16, tag=1, align=None):
    align = channels * bits // 8 if align is None else align
    return struct.pack("<HHIIHH", tag, channels, rate, (rate * align) & 0xFFFFFFFF, align & 0xFFFF, bits)


def wav(chunks, riff_size=None):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def chunk(tag, data, size=None):
    return tag + struct.pack("<I", len(data) if size is None else size) + data + (b"\0" if len(data) % 2 else b"")


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


pcm = tone(64, 1)
for rate in (1, 19, 20, 8000, 192000, 2_000_000_000, 0x7FFFFFFF, 0xFFFFFFFF):
    write(f"rate-{rate}.wav", wav([chunk(b"fmt ", fmt(1, rate)), chunk(b"data", pcm)]))
write("channels-0.wav", wav([chunk(b"fmt ", fmt(0, 8000, align=2)), chunk(b"data", pcm)]))
write("channels-64.wav", wav([chunk(b"fmt ", fmt(64, 8000)), chunk(b"data", tone(4, 64))]))
write("channels-64-2ghz.wav", wav([chunk(b"fmt ", fmt(64, 2_000_000_000)), chunk(b"data", tone(2, 64))]))
write("data-size-huge.wav", wav([chunk(b"fmt ", fmt(1, 8000)), b"data" + struct.pack("<I", 0xFFFFFFF0) + pcm]))
write("riff-size-huge.wav", wav([chunk(b"fmt ", fmt(1, 8000)), chunk(b"data", pcm)], riff_size=0xFFFFFFFF))
write("unknown-chunk-huge.wav",
      wav([chunk(b"fmt ", fmt(1, 8000)), b"junk" + struct.pack("<I", 0xFFFFFFFF), chunk(b"data", pcm)]))
write("fmt-size-huge.wav", wav([b"fmt " + struct.pack("<I", 0x7FFFFFFF) + fmt(1, 8000), chunk(b"data", pcm)]))
write("loud-square.wav", wav([chunk(b"fmt ", fmt(1, 8000)),
                              chunk(b"data", (struct.pack("<h", 32767) + struct.pack("<h", -32768)) * 200)]))
floats = struct.pack("<4f", float("nan"), float("inf"), -float("inf"), 1e30) + struct.pack("<f", 0.25) * 60
write("float-nan-inf.wav", wav([chunk(b"fmt ", fmt(1, 8000, bits=32, tag=3)), chunk(b"data", floats)]))
write("bits-0.wav", wav([chunk(b"fmt ", fmt(1, 8000, bits=0, align=0)), chunk(b"data", pcm)]))

# Wave64 and RF64 carry 64-bit sizes: the largest a file may claim.
def guid(tag):
    return {b"riff": b"riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\x00\x00",
            b"wave": b"wave\xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a",
            b"fmt ": b"fmt \xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a",
            b"data": b"data\xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a",
            b"junk": b"junk\xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a"}[tag]


def w64chunk(tag, data, size=None):
    data += b"\0" * (-len(data) % 8)
    return guid(tag) + struct.pack("<Q", 24 + len(data) if size is None else size) + data


for name, size in (("w64-junk-huge.w64", 0x7FFFFFFFFFFFFFFF), ("w64-junk-max.w64", 0xFFFFFFFFFFFFFFFF)):
    body = guid(b"wave") + w64chunk(b"fmt ", fmt(1, 8000)) + guid(b"junk") + struct.pack("<Q", size) \
        + w64chunk(b"data", pcm)
    write(name, guid(b"riff") + struct.pack("<Q", 24 + len(body)) + body)
body = guid(b"wave") + w64chunk(b"fmt ", fmt(1, 8000)) + guid(b"data") + struct.pack("<Q", 0x7FFFFFFFFFFFFFFF) + pcm
write("w64-data-huge.w64", guid(b"riff") + struct.pack("<Q", 0x7FFFFFFFFFFFFFFF) + body)

ds64 = struct.pack("<QQQI", 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFF0, 0)
write("rf64-sizes-huge.wav", b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + chunk(b"ds64", ds64)
      + chunk(b"fmt ", fmt(1, 8000)) + b"data" + struct.pack("<I", 0xFFFFFFFF) + pcm)
