#!/usr/bin/env python3
"""Writes the seed files of the JPEG, GIF and Targa read fuzz targets into corpus/<format>/ with
PIL: small images of every layout the readers take (the 16-bit Targa files, which PIL does not
write, by hand). Run once; the seeds are committed."""
import os
import struct
from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))


def folder(name):
    path = os.path.join(here, 'corpus', name)
    os.makedirs(path, exist_ok=True)
    return path


source = Image.new('RGBA', (9, 6))
source.putdata([((x * 29) % 256, (y * 41) % 256, (x * y * 7) % 256, (x + y * 40) % 256)
                for y in range(6) for x in range(9)])
rgb = source.convert('RGB')
grey = source.convert('L')
mapped = rgb.quantize(16)

jpeg = folder('jpeg')
rgb.save(os.path.join(jpeg, 'Baseline.jpg'), quality=90)
rgb.save(os.path.join(jpeg, 'Progressive.jpg'), quality=90, progressive=True)
grey.save(os.path.join(jpeg, 'Grey.jpg'), quality=90)
rgb.convert('CMYK').save(os.path.join(jpeg, 'CMYK.jpg'), quality=90)
rgb.save(os.path.join(jpeg, 'Density.jpg'), quality=50, dpi=(150, 300))

gif = folder('gif')
mapped.save(os.path.join(gif, 'Plain.gif'), interlace=False)
mapped.save(os.path.join(gif, 'InterlacedTransparent.gif'), interlace=True, transparency=3)
frames = [mapped.rotate(180 * i) for i in range(3)]
frames[0].save(os.path.join(gif, 'Animated.gif'), save_all=True, append_images=frames[1:], duration=100, loop=0)

tga = folder('tga')
for name, image in (('RGB24', rgb), ('RGBA32', source), ('Grey8', grey), ('Mapped8', mapped)):
    for rle in (False, True):
        for orientation in (-1, 1):
            image.save(os.path.join(tga, '%s%s%s.tga' % (name, 'RLE' if rle else '', 'TopDown' if orientation > 0 else '')),
                       rle=rle, orientation=orientation)


def targa16(name, image_type, descriptor, entry_bits=0):
    """A 9 x 6 Targa file of 16-bit pixels (entry_bits 0), or of 8-bit indices into a map of
    16-bit entries; run-length encoded types store each row as one raw packet."""
    width, height = 9, 6
    mapped = entry_bits != 0
    head = struct.pack('<BBBHHBHHHHBB', 0, 1 if mapped else 0, image_type, 0, 16 if mapped else 0,
                       entry_bits, 0, 0, width, height, 8 if mapped else 16, descriptor)
    table = b''.join(struct.pack('<H', (i * 2027) & 0xFFFF) for i in range(16)) if mapped else b''
    rows = b''
    for y in range(height):
        if image_type & 8:
            rows += bytes([width - 1])
        for x in range(width):
            rows += bytes([(x + y * 3) % 16]) if mapped else struct.pack('<H', (x * 3121 + y * 977) & 0xFFFF)
    open(os.path.join(tga, name), 'wb').write(head + table + rows)


targa16('RGB16.tga', 2, 0x00)
targa16('RGBA16RLETopDown.tga', 10, 0x21)
targa16('Mapped16Entries.tga', 1, 0x20, entry_bits=16)
