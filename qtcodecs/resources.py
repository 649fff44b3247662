"""The resource forks that register each codec component: run it to make forks/*.rsrc, which are committed."""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Library, subtype, cdci name, compressor, its information, decompressor, its information, resource names.
CODECS = [
    ("ZarnQTCodec", "zryv", "ZARN YUV", "ZARNQT Compressor", "YUV Codec", "ZARNQT Decompressor",
     "Converts YUV to RGB", ("ZARNQT CodecInfo", "ZARNQT Compressor", "ZARNQT Decompressor")),
    ("ZarnQT10Codec", "zry2", "ZARN YUV - 10bit", "ZARNQT - 10bit Compressor", "YUV 10bit Codec",
     "ZARNQT - 10bit Decompressor", "Converts YUV 10bit to RGB 8bit",
     ("ZARNQT - 10bit CodecInfo", "ZARNQT Compressor - 10bit", "ZARNQT - 10bit Decompressor")),
    ("ZarnQTCodecRGB", "zrrg", "ZARN RGB/RGBA", "ZARNQT Compressor", "RGB/RGBA Codec", "ZARNQT Decompressor",
     "RGB/RGBA Codec", ("ZARNQT CodecInfo", "ZARNQT Compressor", "ZARNQT Decompressor")),
    ("ZarnQTCodecBGR", "zrbg", "ZARN BGR/BGRA", "ZARNQT Compressor", "BGR/BGRA Codec", "ZARNQT Decompressor",
     "BGR/BGRA Codec", ("ZARNQT CodecInfo", "ZARNQT Compressor", "ZARNQT Decompressor")),
]

LOCKED = 16
WIN32 = 4
AUTO_VERSION_ON_SEVERAL_PLATFORMS = 9
CAN_DO_32_BIT_PIXELS = 0x20


def pascal(text, width=None):
    data = bytes([len(text)]) + text.encode("ascii")
    return data.ljust(width, b"\0") if width else data


def codec_info(name):
    return (pascal(name, 32) + struct.pack(">hh4sLLLBBhhBBhhhhL", 1, 1, b"ZARN", CAN_DO_32_BIT_PIXELS,
                                            CAN_DO_32_BIT_PIXELS, CAN_DO_32_BIT_PIXELS, 255, 255, 200, 200, 0, 0,
                                            486, 720, 0, 0, 0))


def component(kind, subtype, name_id, info_id):
    return struct.pack(">4s4s4sLL4sh4sh4sh4shLLhL L4shh", kind, subtype, b"ZARN", 0x20, 0, b"\0\0\0\0", 0,
                       b"STR ", name_id, b"STR ", info_id, b"\0\0\0\0", 0, 0, AUTO_VERSION_ON_SEVERAL_PLATFORMS,
                       0, 1, 0, b"dlle", 200, WIN32)


def fork(library, subtype, type_name, compressor, compressor_info, decompressor, decompressor_info, names):
    subtype = subtype.encode()
    manufacturer = b"ZARN"[::-1]  # as a little-endian word
    # (type, id, name, attributes, data), grouped by type in the order of the type list.
    resources = [
        (b"cdci", 128, names[0], LOCKED, codec_info(type_name)),
        (b"thng", 128, names[1], LOCKED, component(b"imco", subtype, 128, 129)),
        (b"thng", 130, names[2], LOCKED, component(b"imdc", subtype, 130, 131)),
        (b"STR ", 128, None, 0, pascal(compressor)),
        (b"STR ", 129, None, 0, pascal(compressor_info)),
        (b"STR ", 130, None, 0, pascal(decompressor)),
        (b"STR ", 131, None, 0, pascal(decompressor_info)),
        (b"dlle", 200, None, 0, library.encode() + b"\0"),
        (b"avvd", 201, None, 0, manufacturer),
        (b"avvc", 201, None, 0, manufacturer),
    ]
    data, offsets = b"", []
    for _, _, _, _, body in resources:
        offsets.append(len(data))
        data += struct.pack(">L", len(body)) + body

    types = []
    for kind, *_ in resources:
        if kind not in types:
            types.append(kind)
    type_list = struct.pack(">h", len(types) - 1)
    references, names_list = b"", b""
    reference_start = 2 + 8 * len(types)
    for kind in types:
        members = [i for i, resource in enumerate(resources) if resource[0] == kind]
        type_list += struct.pack(">4shh", kind, len(members) - 1, reference_start + len(references))
        for i in members:
            _, ident, name, attributes, _ = resources[i]
            name_offset = -1
            if name:
                name_offset = len(names_list)
                names_list += pascal(name)
            references += struct.pack(">hhL L", ident, name_offset, attributes << 24 | offsets[i], 0)

    type_list_offset = 28
    name_list_offset = type_list_offset + len(type_list) + len(references)
    resource_map = (bytes(16) + struct.pack(">Lhhhh", 0, 0, 0, type_list_offset, name_list_offset) + type_list
                    + references + names_list)
    header = struct.pack(">LLLL", 256, 256 + len(data), len(data), len(resource_map))
    return header.ljust(256, b"\0") + data + resource_map


if __name__ == "__main__":
    for codec in CODECS:
        (HERE / "forks").mkdir(exist_ok=True)
        (HERE / "forks" / f"{codec[0]}.rsrc").write_bytes(fork(*codec))
