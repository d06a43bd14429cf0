#!/usr/bin/env python3
"""Writes the factory media files of the default device root (rootfs/).

Wallpapers, contact images, theme previews and icons are drawn here (PNG
through zlib, JPEG through a small baseline encoder); ring tones are made by
sox. The results are committed; run this again only to change them:

    python3 scripts/make_media.py
"""
import math
import os
import struct
import subprocess
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rootfs")


def out(path):
    full = os.path.join(ROOT, path.lstrip("/"))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


# ---- PNG ------------------------------------------------------------------

def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b)."""
    rows = []
    prev = None
    for y in range(height):
        row = bytes(c for x in range(width) for c in pixel(x, y))
        if prev == row:
            rows.append(b"\x02" + bytes(len(row)))  # filter "Up": same as above
        else:
            rows.append(b"\x00" + row)
        prev = row
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(out(path), "wb") as f:
        f.write(data)


# ---- JPEG (baseline, 4:4:4, standard tables) -------------------------------

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
          29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
          121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99,
            99, 99, 99, 99, 99] + [99] * 32
# Huffman tables of the standard's annex: code counts per length, then values.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738"
    "393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6"
    "a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a353637"
    "38393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495969798999aa2a3"
    "a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, values = table
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.acc = 0
        self.n = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.data.append(self.acc)
                if self.acc == 0xFF:
                    self.data.append(0)
                self.acc = 0
                self.n = 0

    def flush(self):
        while self.n != 0:
            self.write(1, 1)


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def fdct(block):
    result = [0.0] * 64
    for v in range(8):
        for u in range(8):
            s = 0.0
            for y in range(8):
                cy = COS[v][y]
                row = block[y * 8:(y + 1) * 8]
                for x in range(8):
                    s += row[x] * COS[u][x] * cy
            cu = 1 / math.sqrt(2) if u == 0 else 1.0
            cv = 1 / math.sqrt(2) if v == 0 else 1.0
            result[v * 8 + u] = 0.25 * cu * cv * s
    return result


def magnitude(value):
    bits = abs(value).bit_length()
    return bits, (value if value >= 0 else value + (1 << bits) - 1)


def encode_block(w, block, quant, dc_prev, dc_codes, ac_codes):
    coef = fdct(block)
    q = [int(round(coef[ZIGZAG[i]] / quant[ZIGZAG[i]])) for i in range(64)]
    diff = q[0] - dc_prev
    size, bits = magnitude(diff)
    w.write(*dc_codes[size])
    if size:
        w.write(bits, size)
    run = 0
    for i in range(1, 64):
        if q[i] == 0:
            run += 1
            continue
        while run > 15:
            w.write(*ac_codes[0xF0])
            run -= 16
        size, bits = magnitude(q[i])
        w.write(*ac_codes[(run << 4) | size])
        w.write(bits, size)
        run = 0
    if run:
        w.write(*ac_codes[0x00])
    return q[0]


def jpeg(path, width, height, pixel):
    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    def dht(cls, ident, table):
        counts, values = table
        return bytes([(cls << 4) | ident]) + bytes(counts) + bytes(values)

    head = b"\xff\xd8"
    head += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    head += segment(0xDB, b"\x00" + bytes(LUMA_Q[z] for z in ZIGZAG) + b"\x01" + bytes(CHROMA_Q[z] for z in ZIGZAG))
    head += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x01\x03\x11\x01")
    head += segment(0xC4, dht(0, 0, DC_LUMA) + dht(1, 0, AC_LUMA) + dht(0, 1, DC_CHROMA) + dht(1, 1, AC_CHROMA))
    head += segment(0xDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00")

    codes = [(huffman_codes(DC_LUMA), huffman_codes(AC_LUMA), LUMA_Q),
             (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), CHROMA_Q),
             (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), CHROMA_Q)]
    w = BitWriter()
    dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            planes = [[], [], []]
            for y in range(by, by + 8):
                for x in range(bx, bx + 8):
                    r, g, b = pixel(min(x, width - 1), min(y, height - 1))
                    planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
                    planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
                    planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
            for c in range(3):
                dc_codes, ac_codes, quant = codes[c]
                dc[c] = encode_block(w, planes[c], quant, dc[c], dc_codes, ac_codes)
    w.flush()
    with open(out(path), "wb") as f:
        f.write(head + bytes(w.data) + b"\xff\xd9")


# ---- pictures ---------------------------------------------------------------

def vertical(top, bottom, height):
    def pixel(x, y):
        t = y / max(1, height - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return pixel


def horizontal(left, right, width):
    def pixel(x, y):
        t = x / max(1, width - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(left, right))
    return pixel


def disc(fg, bg, size):
    def pixel(x, y):
        d = math.hypot(x - (size - 1) / 2, y - (size - 1) / 2)
        return fg if d < size * 0.42 else bg
    return pixel


def flat(colour):
    return lambda x, y: colour


W, H = 480, 272


def wallpapers():
    jpeg("/phone/resource/sys-res/image/Default.jpg", 240, 136, vertical((20, 60, 120), (150, 190, 230), 136))
    png("/phone/resource/sysdata/wallpaper/Blue.png", W, H, horizontal((10, 40, 110), (90, 150, 220), W))
    png("/phone/resource/sysdata/wallpaper/Dusk.png", W, H, horizontal((90, 30, 80), (240, 150, 70), W))
    jpeg("/phone/resource/sysdata/wallpaper/Stone.jpg", 240, 136, vertical((90, 90, 95), (200, 200, 190), 136))


def contact_images():
    png("/phone/resource/sysdata/contact-image/Blue.png", 48, 48, disc((60, 110, 200), (235, 235, 235), 48))
    png("/phone/resource/sysdata/contact-image/Green.png", 48, 48, disc((60, 160, 90), (235, 235, 235), 48))
    png("/phone/resource/sysdata/contact-image/Orange.png", 48, 48, disc((230, 140, 40), (235, 235, 235), 48))


def photos():
    png("/phone/resource/sysdata/ePhoto/Sky.png", 120, 80, vertical((80, 140, 220), (220, 235, 250), 80))


def themes():
    for name, colour in (("default", (40, 90, 160)), ("Graphite", (70, 70, 75))):
        png("/phone/resource/theme/%s/preview.png" % name, 96, 54, vertical(colour, (230, 230, 230), 54))
        with open(out("/phone/resource/theme/%s/theme.ini" % name), "w") as f:
            f.write("[Theme]\nName = %s\nColor = #%02x%02x%02x\n" % ((name,) + colour))


ICONS = {
    # style images
    "common/arrows/combox_icon.png": (16, (90, 90, 90)),
    "common/widget/option_background.png": (16, (235, 235, 235)),
    "common/widget/option_selected.png": (16, (60, 110, 200)),
    "common/widget/radio_on.png": (16, (60, 110, 200)),
    "common/widget/radio_off.png": (16, (200, 200, 200)),
    "common/menu/menu_cover.png": (16, (30, 30, 30)),
    "common/arrows/scroll_up.png": (12, (120, 120, 120)),
    "common/arrows/scroll_down.png": (12, (120, 120, 120)),
    "common/scroll/scroll_bar.png": (8, (220, 220, 220)),
    "common/scroll/scroll_block.png": (8, (120, 120, 120)),
    # contacts, messages, call log
    "common/contacts/default_contact_image.png": (48, (150, 160, 175)),
    "common/contacts/contact_icon.png": (24, (60, 110, 200)),
    "common/contacts/contact_group.png": (24, (60, 160, 90)),
    "common/contacts/default_photo.png": (48, (150, 160, 175)),
    "common/general/message_in_unread.png": (24, (230, 140, 40)),
    "common/general/message_in_read.png": (24, (160, 160, 160)),
    "common/general/message_out_draft.png": (24, (200, 200, 90)),
    "common/general/message_out_sending.png": (24, (90, 170, 220)),
    "common/general/message_out_sent.png": (24, (60, 160, 90)),
    "common/icon/call_out.png": (24, (60, 160, 90)),
    "common/icon/missedcall_big.png": (24, (210, 50, 50)),
    "common/icon/call_in.png": (24, (60, 110, 200)),
    "common/icon/forward_big.png": (24, (230, 140, 40)),
    # menu
    "common/menu/menu_local_directory.png": (32, (60, 110, 200)),
    "common/menu/menu_xmlphonebook.png": (32, (90, 130, 200)),
    "common/menu/menu_broadsoft_directory.png": (32, (110, 90, 200)),
    "common/menu/menu_ldap_phonebook.png": (32, (70, 150, 170)),
    "common/menu/menu_uc_contact.png": (32, (60, 160, 90)),
    "common/menu/menu_local_call_log.png": (32, (200, 110, 60)),
    "common/menu/menu_broadsoft_call_log.png": (32, (200, 90, 110)),
    "common/menu/menu_call_forward.png": (32, (230, 140, 40)),
    "common/menu/menu_call_waiting.png": (32, (200, 200, 90)),
    "common/menu/menu_aa.png": (32, (90, 170, 220)),
    "common/menu/menu_dss.png": (32, (120, 120, 120)),
    "common/menu/menu_dnd.png": (32, (210, 50, 50)),
    "common/menu/menu_intercom.png": (32, (60, 160, 130)),
    "common/menu/menu_anonymous.png": (32, (90, 90, 90)),
    "common/menu/menu_advanced.png": (32, (50, 50, 60)),
}

XML_ICONS = {
    "FWD-Icon.png": (230, 140, 40),
    "DND.png": (210, 50, 50),
    "TextMessage.png": (60, 110, 200),
    "note.png": (200, 200, 90),
    "warning.png": (230, 180, 30),
}


def icons():
    for rel, (size, colour) in ICONS.items():
        png("/phone/resource/theme/P70Image/" + rel, size, size, disc(colour, (255, 255, 255), size))
    for name, colour in XML_ICONS.items():
        png("/phone/resource/xml_pic/" + name, 24, 24, disc(colour, (255, 255, 255), 24))


RINGS = {
    # name: sox synth arguments (8 kHz G.711 mu-law mono: what the voice engine plays)
    "Ring1.wav": ["0.4", "sine", "440", "sine", "480", "remix", "-", "fade", "0.02", "0.4", "0.05"],
    "Ring2.wav": ["0.4", "sine", "660:880", "fade", "0.02", "0.4", "0.05"],
    "Ring3.wav": ["0.4", "square", "523", "vol", "0.3", "fade", "0.02", "0.4", "0.05"],
    "Silent.wav": ["0.2", "sine", "440", "vol", "0"],
}


def rings():
    for name, synth in RINGS.items():
        subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", "-e", "u-law",
                        out("/phone/resource/sysdata/sound/" + name), "synth"] + synth, check=True)


if __name__ == "__main__":
    wallpapers()
    contact_images()
    photos()
    themes()
    icons()
    rings()
