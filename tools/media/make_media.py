"""Makes every picture, the font and every sound of the game from code.

    tools/make-media                 everything
    tools/make-media pictures        only media/*.png, the font and its licence
    tools/make-media sounds          only data/*.ogg

Needs Debian's python3-numpy, python3-pil, fonts-open-sans and vorbis-tools
(oggenc, oggdec), run with /usr/bin/python3:
    apt-get install -y python3-numpy python3-pil fonts-open-sans vorbis-tools
The same run gives the same bytes every time: every random draw has a fixed
seed, the PNGs carry no metadata and the Ogg streams a fixed serial number
and no comments. Building and testing the game needs none of this: the
outputs are committed.
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # keep the tree clean of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
MEDIA = os.path.join(ROOT, 'media')
DATA = os.path.join(ROOT, 'data')

FONT_SOURCE = '/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf'
FONT_COPYRIGHT = '/usr/share/doc/fonts-open-sans/copyright'
APACHE_LICENCE = '/usr/share/common-licenses/Apache-2.0'


def make_font():
    font = os.path.join(MEDIA, 'font.ttf')
    shutil.copyfile(FONT_SOURCE, font)
    with open(os.path.join(MEDIA, 'font-LICENSE.txt'), 'w') as out:
        out.write('media/font.ttf is Open Sans ExtraBold, as shipped by Debian\'s\n'
                  'fonts-open-sans package. Its copyright notice and licence follow.\n\n')
        with open(FONT_COPYRIGHT) as notice:
            out.write(notice.read())
        out.write('\n\n')
        with open(APACHE_LICENCE) as licence:
            out.write(licence.read())
    return font


def make_pictures():
    import backdrop
    import logos
    import sheet
    from raster import save_png
    font = make_font()
    save_png(os.path.join(MEDIA, 'backdrop.png'), backdrop.backdrop())
    save_png(os.path.join(MEDIA, 'sprites.png'), sheet.sprite_sheet())
    save_png(os.path.join(MEDIA, 'title.png'), logos.title(font))
    save_png(os.path.join(MEDIA, 'logo.png'), logos.maker_logo(font))
    __import__('icons').make_all(ROOT)  # desktop/icons/glyphfall-<size>.png


def make_sounds():
    import sounds
    sounds.make_all(DATA)


def main(argv):
    what = argv[1:] or ['pictures', 'sounds']
    for part in what:
        if part == 'pictures':
            make_pictures()
        elif part == 'sounds':
            make_sounds()
        else:
            sys.exit(f'unknown part {part!r}: use pictures or sounds')


if __name__ == '__main__':
    main(sys.argv)
