"""The four music tracks.

thebees  title theme, G major, 120 bpm: bouncy pulse lead, plucked arpeggios.
guessit  play theme, A dorian, 96 bpm: marimba over electric piano, soft kit.
destroy  end-of-round theme, E flat major, 140 bpm: brass fanfare galop.
attack   attack wave, E phrygian, 160 bpm: alarm riff over a 16th-note bass.
The first three loop: they are rendered one loop long with their tails folded
onto the start, so the end runs straight into the beginning.
"""
import numpy as np

import instruments as ins
import synth
from score import Song, bass_note, chord, chord_tone, melody, note, voicing

# ---- shared helpers --------------------------------------------------------------

KIT = {
    'k': (synth.kick, 0.0, 0.6), 's': (synth.snare, 0.05, 1.0), 'c': (synth.clap, 0.0, 0.6),
    'h': (synth.hat, 0.25, 0.7), 'o': (lambda v: synth.hat(v, open_=True), 0.25, 0.45),
    'r': (synth.rim, -0.2, 0.7), 'z': (synth.shaker, 0.35, 0.6), 'x': (synth.crash, -0.3, 0.5),
    't': (lambda v: synth.tom(v, 150.0), 0.3, 0.6), 'T': (lambda v: synth.tom(v, 95.0), -0.3, 0.7),
}
LEVELS = {'X': 1.0, 'x': 0.8, 'o': 0.45, '.': 0.0}


def drums(song, bar, patterns, reverb=0.12):
    """patterns: {kit letter: 16 steps of X accent, x hit, o soft, . rest}."""
    for key, steps in patterns.items():
        fn, pos, gain = KIT[key]
        per = len(steps)
        for i, ch in enumerate(steps):
            v = LEVELS[ch]
            if v:
                song.add(fn, [(0.0, 0.0, None, round(v, 2))],
                         at_beat=bar * song.bpb + i * song.bpb / per,
                         pan_pos=pos, gain=gain, reverb=reverb)


def per_bar(chords):
    """'G Em C D' to one chord per bar; 'Am7/D7' splits a bar in halves."""
    return chords.split()


def chord_at(chords, bar, beat, bpb=4):
    sym = chords[bar % len(chords)]
    halves = sym.split('/')
    return halves[0] if len(halves) == 1 or beat < bpb / 2 else halves[1]


def tone(sym, code, low):
    """Bass tone by code: R root, O octave, 5 fifth, 3 third, 7 seventh."""
    _, ivs = chord(sym)
    root = bass_note(sym, low)
    if code == 'R':
        return root
    if code == 'O':
        return root + 12
    if code == '5':
        return root + (ivs[2] if len(ivs) > 2 else 7)
    if code == '3':
        return root + ivs[1]
    if code == '7':
        return root + (ivs[3] if len(ivs) > 3 else 12)
    raise ValueError(code)


def bassline(song, chords, bars, pattern, low, inst=ins.bass, gain=1.0, vel=0.9):
    for bar in bars:
        for beat, held, code, v in pattern:
            sym = chord_at(chords, bar, beat, song.bpb)
            song.add(inst, [(beat, held, tone(sym, code, low), v * vel)],
                     at_beat=bar * song.bpb, gain=gain, reverb=0.05)


def comp(song, chords, bars, rhythm, low, inst, gain=1.0, pan_pos=0.0, reverb=0.3, vel=0.7):
    """Chords struck on the rhythm [(beat, beats held)]."""
    for bar in bars:
        for beat, held in rhythm:
            sym = chord_at(chords, bar, beat, song.bpb)
            for n in voicing(sym, low):
                song.add(inst, [(beat, held, n, vel)], at_beat=bar * song.bpb,
                         gain=gain, pan_pos=pan_pos, reverb=reverb)


def arpeggio(song, chords, bars, order, step, low, inst, gain=1.0, pan_pos=0.0,
             reverb=0.3, delay=0.0, vel=0.6):
    for bar in bars:
        for i, idx in enumerate(order):
            beat = i * step
            sym = chord_at(chords, bar, beat, song.bpb)
            song.add(inst, [(beat, step * 0.9, chord_tone(sym, idx, low),
                             vel * (1.0 if i % 2 == 0 else 0.8))],
                     at_beat=bar * song.bpb, gain=gain, pan_pos=pan_pos, reverb=reverb,
                     delay=delay)


def line(song, text, bar, inst, gain=1.0, pan_pos=0.0, reverb=0.25, delay=0.0, shift=0,
         vel=0.9):
    events, _ = melody(text, vel)
    events = [(b, h, p + shift, v) for b, h, p, v in events]
    song.add(inst, events, at_beat=bar * song.bpb, gain=gain, pan_pos=pan_pos,
             reverb=reverb, delay=delay, jitter=0.004)


def bars_of(text):
    """Splits a melody written with '|' between bars."""
    return [b.strip() for b in text.split('|')]


# ---- thebees: the title theme -----------------------------------------------------

BEES_A = bars_of("""
 D5:0.5 G5:0.5 B5:0.75 A5:0.25 G5:0.5 D5:0.5 E5:0.5 G5:0.5 |
 B5:1 A5:0.5 G5:0.5 E5:1.5 r:0.5 |
 C5:0.5 E5:0.5 G5:0.75 F#5:0.25 E5:0.5 C5:0.5 D5:0.5 E5:0.5 |
 F#5:1 E5:0.5 D5:0.5 A5:1.5 r:0.5 |
 D5:0.5 G5:0.5 B5:0.75 A5:0.25 G5:0.5 D5:0.5 E5:0.5 G5:0.5 |
 B5:0.5 C6:0.5 D6:1 E6:1 B5:1 |
 C6:0.75 B5:0.25 A5:0.5 G5:0.5 A5:0.75 G5:0.25 F#5:0.5 E5:0.5 |
 F#5:0.5 G5:0.5 A5:0.5 F#5:0.5 D5:1.5 r:0.5""")
BEES_B = bars_of("""
 E6:1 D6:0.5 C6:0.5 G5:1 E5:1 |
 F#5:0.5 A5:0.5 D6:1 C6:0.5 B5:0.5 A5:1 |
 B5:1 A5:0.5 F#5:0.5 D5:1 F#5:1 |
 G5:0.5 F#5:0.5 E5:0.5 F#5:0.5 G5:0.5 A5:0.5 B5:1 |
 C6:1 B5:0.5 A5:0.5 E5:1 A5:1 |
 D6:1 C6:0.5 B5:0.5 A5:0.5 G5:0.5 F#5:1 |
 G5:0.5 B5:0.5 D6:0.5 G6:0.5 F#6:0.5 D6:0.5 B5:0.5 A5:0.5 |
 A5:1 B5:0.5 A5:0.5 F#5:1 D5:1""")
BEES_CHORDS = per_bar("G Em C D G Em C D  C D Bm Em Am D G D7  G Em C D G Em C D")


def thebees():
    s = Song(bpm=120, bars=24, seed=11)
    tune = BEES_A + BEES_B + BEES_A
    for bar, text in enumerate(tune):
        line(s, text, bar, ins.lead, gain=0.8, pan_pos=-0.1, reverb=0.25, delay=0.18)
        if bar >= 16:
            line(s, text, bar, ins.bell, gain=0.45, pan_pos=0.3, reverb=0.4, shift=12, vel=0.7)
    bounce = [(0, 0.45, 'R', 1.0), (0.5, 0.45, 'O', 0.7), (1, 0.45, '5', 0.9),
              (1.5, 0.45, 'O', 0.7), (2, 0.45, 'R', 1.0), (2.5, 0.45, 'O', 0.7),
              (3, 0.45, '5', 0.9), (3.5, 0.45, '3', 0.75)]
    bassline(s, BEES_CHORDS, range(24), bounce, note('E2'), gain=0.75)
    arpeggio(s, BEES_CHORDS, range(24), [0, 1, 2, 3, 2, 1, 2, 3], 0.5, note('G4'),
             ins.pluck, gain=0.4, pan_pos=0.45, reverb=0.35)
    comp(s, BEES_CHORDS, range(8, 24), [(0, 3.9)], note('B3'), ins.pad, gain=0.3,
         reverb=0.5, vel=0.6)
    for bar in range(24):
        last = bar % 8 == 7
        pat = {'k': 'x.......x.x.....', 's': '....x.......x...',
               'h': 'x.x.x.x.x.x.x.x.' if bar < 8 else 'xoxoxoxoxoxoxoxo'}
        if last:
            pat['s'] = '....x.......xoxx'
            pat['o'] = '..............x.'
        if bar % 8 == 0:
            pat['x'] = 'x...............'
        drums(s, bar, pat)
    return s.render(loop=True, master=1.0)


# ---- guessit: the play theme --------------------------------------------------------

GUESS_A = bars_of("""
 E5:0.5 G5:0.5 A5:1 r:0.5 G5:0.5 E5:0.5 D5:0.5 |
 F#5:0.75 E5:0.25 D5:0.5 C5:0.5 A4:1 r:1 |
 E5:0.5 G5:0.5 A5:1 B5:0.5 C6:0.5 B5:0.5 G5:0.5 |
 A5:1.5 F#5:0.5 D5:1 r:1 |
 A5:0.5 C6:0.5 E6:1 D6:0.5 C6:0.5 A5:1 |
 B5:0.5 D6:0.5 G5:1 A5:0.5 B5:0.5 D6:1 |
 E6:1 D6:0.5 B5:0.5 G5:1 E5:1 |
 A5:2 r:2""")
GUESS_B = bars_of("""
 F5:0.5 A5:0.5 C6:0.5 A5:0.5 D6:1 C6:1 |
 B5:0.5 G5:0.5 F5:0.5 D5:0.5 G5:2 |
 E5:0.5 G5:0.5 B5:0.5 C6:0.5 E6:1 D6:0.5 C6:0.5 |
 A5:1.5 G5:0.5 F5:0.5 E5:0.5 C5:1 |
 D5:0.5 F5:0.5 A5:1 B4:0.5 D5:0.5 F5:1 |
 G#5:1 B5:0.5 D6:0.5 E6:1 D6:1 |
 C6:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 G5:1 |
 A5:1 G#5:1 B5:1 E5:1""")
GUESS_CHORDS = per_bar("Am7 D7 Am7 D7 Fmaj7 G Em7 Am7  Dm7 G7 Cmaj7 Fmaj7 Bm7b5 E7 Am7 E7sus4/E7"
                       "  Am7 D7 Am7 D7 Fmaj7 G Em7 Am7")


def guessit():
    s = Song(bpm=96, bars=24, seed=12)
    tune = GUESS_A + GUESS_B + GUESS_A
    for bar, text in enumerate(tune):
        line(s, text, bar, ins.marimba, gain=0.95, pan_pos=0.15, reverb=0.3, delay=0.12)
    for bar in range(16, 24):
        sym = GUESS_CHORDS[bar]
        hi = voicing(sym.split('/')[0], note('E6'))
        s.add(ins.bell, [(0, 1.5, hi[1], 0.5), (2, 1.5, hi[-1], 0.45)], at_beat=bar * 4,
              gain=0.8, pan_pos=-0.45, reverb=0.5, delay=0.2)
    comp(s, GUESS_CHORDS, range(24), [(0, 1.4), (1.5, 0.4), (2.5, 1.4)], note('G3'),
         ins.epiano, gain=0.6, pan_pos=-0.2, reverb=0.35, vel=0.55)
    walk = [(0, 0.7, 'R', 1.0), (0.75, 0.2, 'R', 0.6), (1.5, 0.45, '5', 0.85),
            (2.5, 0.45, '7', 0.85), (3, 0.45, 'O', 0.8), (3.5, 0.45, '5', 0.75)]
    bassline(s, GUESS_CHORDS, range(24), walk, note('E2'), inst=ins.sub, gain=0.65)
    for bar in range(24):
        pat = {'k': 'x......x..x.....', 'r': '....x.......x...', 'z': 'oxoxoxoxoxoxoxox'}
        if bar >= 8:
            pat['h'] = '..o...o...o...o.'
        if bar % 8 == 7:
            pat['r'] = '....x.......x.xx'
        drums(s, bar, pat, reverb=0.15)
    return s.render(loop=True, reverb_len=2.4, reverb_decay=0.6, echo_beats=0.75)


# ---- destroy: the end-of-round theme --------------------------------------------------

FANFARE_A = bars_of("""
 Bb4:0.5 Eb5:0.5 G5:0.5 Bb5:1.5 G5:0.5 Bb5:0.5 |
 C6:1.5 Bb5:0.5 Ab5:1 G5:0.5 Ab5:0.5 |
 Bb5:0.5 F5:0.5 D5:0.5 F5:0.5 Bb5:1 Ab5:0.5 G5:0.5 |
 G5:1.5 F5:0.5 Eb5:1 r:1 |
 G5:0.5 C6:0.5 Eb6:1.5 D6:0.5 C6:0.5 Bb5:0.5 |
 Ab5:1 C6:1 Eb6:1 C6:1 |
 D6:1 C6:0.5 Bb5:0.5 F5:1 Bb5:1 |
 Ab5:1 G5:0.5 F5:0.5 D5:1 F5:1""")
FANFARE_B = bars_of("""
 Eb6:1.5 C6:0.5 Ab5:1 C6:1 |
 D6:1.5 Bb5:0.5 F5:1 Bb5:1 |
 G5:0.5 Bb5:0.5 D6:1 F6:1 D6:1 |
 Eb6:1.5 D6:0.5 C6:1 G5:1 |
 Ab5:0.5 C6:0.5 Eb6:0.5 Ab6:0.5 G6:1 Eb6:1 |
 F6:1 Eb6:0.5 C6:0.5 Ab5:1 F5:1 |
 Bb5:1 C6:0.5 D6:0.5 Eb6:0.5 F6:0.5 D6:1 |
 Bb5:2 F5:1 D5:1""")
FANFARE_CHORDS = per_bar("Eb Ab Bb Eb Cm Ab Bb Bb7  Ab Bb Gm Cm Ab Fm7 Bb Bb7"
                         "  Eb Ab Bb Eb Cm Ab Bb Bb7")
E_FLAT_MAJOR = [3, 5, 7, 8, 10, 0, 2]


def third_below(text):
    """The same tune a diatonic third lower in E flat major."""
    out = []
    for token in text.split():
        name, length = token.split(':')
        if name == 'r':
            out.append(token)
            continue
        n = note(name)
        degree = E_FLAT_MAJOR.index(n % 12)
        target = E_FLAT_MAJOR[(degree - 2) % 7]
        lower = n - ((n - target) % 12)
        out.append(f'{_name(lower)}:{length}')
    return ' '.join(out)


def _name(n):
    names = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B']
    return f'{names[n % 12]}{n // 12 - 1}'


def destroy():
    s = Song(bpm=140, bars=24, seed=13)
    tune = FANFARE_A + FANFARE_B + FANFARE_A
    for bar, text in enumerate(tune):
        line(s, text, bar, ins.brass, gain=0.75, pan_pos=-0.05, reverb=0.3, shift=-12)
        if bar >= 8:
            line(s, text, bar, ins.lead, gain=0.35, pan_pos=0.25, reverb=0.3, vel=0.7)
        if bar >= 16:
            line(s, third_below(text), bar, ins.brass, gain=0.55, pan_pos=0.35, reverb=0.3,
                 shift=-12, vel=0.75)
    oompah = [(0, 0.8, 'R', 1.0), (1, 0.8, '5', 0.85), (2, 0.8, 'R', 0.95),
              (3, 0.4, '5', 0.85), (3.5, 0.4, '3', 0.75)]
    bassline(s, FANFARE_CHORDS, range(24), oompah, note('D2'), gain=0.85)
    comp(s, FANFARE_CHORDS, range(24), [(0.5, 0.3), (1.5, 0.3), (2.5, 0.3), (3.5, 0.3)],
         note('G4'), ins.stab, gain=0.45, pan_pos=0.3, reverb=0.25, vel=0.6)
    comp(s, FANFARE_CHORDS, range(8, 24), [(0, 3.9)], note('Bb3'), ins.pad, gain=0.3,
         reverb=0.5, vel=0.6)
    for bar in range(24):
        pat = {'k': 'x...x...x...x...', 's': '....x..o....x.oo', 'h': '..x...x...x...x.'}
        if bar % 8 == 0:
            pat['x'] = 'x...............'
        if bar % 8 == 7:
            pat['s'] = '....x..o....x...'
            pat['t'] = '............xx..'
            pat['T'] = '..............xx'
        drums(s, bar, pat, reverb=0.15)
    return s.render(loop=True, reverb_len=2.0, reverb_decay=0.5)


# ---- attack: the attack wave ------------------------------------------------------------

RIFF = {
    'A': "E5:0.5 E5:0.25 E5:0.25 F5:0.5 E5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:0.5",
    'B': "F5:0.5 F5:0.25 F5:0.25 G5:0.5 F5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:0.5",
    'C': "G5:0.5 G5:0.25 G5:0.25 A5:0.5 G5:0.5 C6:0.5 B5:0.5 A5:0.5 G5:0.5",
    'D': "F#5:0.5 F#5:0.25 F#5:0.25 G5:0.5 F#5:0.5 D#5:1 B4:1",
    'rise1': "E5:0.5 F5:0.5 F#5:0.5 G5:0.5 G#5:0.5 A5:0.5 A#5:0.5 B5:0.5",
    'rise2': "C6:0.5 C#6:0.5 D6:0.5 D#6:0.5 E6:0.5 D#6:0.5 E6:0.5 F#6:0.5",
}
RIFF_CHORDS = {'A': 'Em', 'B': 'F', 'C': 'C', 'D': 'B', 'rise1': 'Em', 'rise2': 'B'}
# Long enough to cover a whole wave: 100 bees a 16 frames apart, then the last
# ones falling off the screen, about 32 s when none is shot.
ATTACK_FORM = ['A', 'B', 'A', 'D', 'A', 'B', 'C', 'D', 'A', 'B', 'A', 'D', 'A', 'B', 'C', 'D',
               'A', 'B', 'A', 'D', 'rise1', 'rise2']
HIGH_SECTION = range(8, 12)  # the riff an octave up


def siren(note_, held, vel):
    """An alarm that sweeps up and down twice."""
    n = synth.samples(held)
    t = synth.seconds(n)
    base = synth.midi_hz(note_)
    f = base * 2 ** (0.9 * (0.5 - 0.5 * np.cos(2 * np.pi * t / (held / 2))))
    body = synth.additive(f, n, synth.square_partials, bright=lambda k: np.exp(-k * 0.25))
    env = np.clip(t / 0.3, 0, 1) * np.clip((held - t) / 0.3, 0, 1)
    return synth.fade_edges(body * env * vel * 0.3)


def attack():
    last = len(ATTACK_FORM) + 2  # two bars of siren first, then the riffs, then the final hit
    s = Song(bpm=160, bars=last + 1, seed=14)
    s.add(siren, [(0, 8, note('E5'), 0.8)], gain=1.3, reverb=0.3)
    for bar in range(2):
        drums(s, bar, {'T': 'x...x...x...x...', 't': '..x...x...x.x.xx',
                       'x': 'x...............' if bar == 0 else '................'})
    chords = ['Em', 'Em']
    for i, name in enumerate(ATTACK_FORM):
        bar = i + 2
        chords.append(RIFF_CHORDS[name])
        octave = 12 if i in HIGH_SECTION else 0
        line(s, RIFF[name], bar, ins.square_lead, gain=0.7, pan_pos=0.1, reverb=0.2,
             delay=0.1, shift=octave)
        if i >= 4:
            line(s, RIFF[name], bar, ins.brass, gain=0.5, pan_pos=-0.3, reverb=0.25, shift=-12,
                 vel=0.8)
        pat = {'k': 'x..x..x.x..x..x.', 's': '....x.......x...', 'h': 'xxxXxxxXxxxXxxxX'}
        if i == 0 or i == 8:
            pat['x'] = 'x...............'
        if name == 'D' and i != 3:
            pat['s'] = '....x.......xxxx'
        if name == 'rise2':
            pat['s'] = 'x.x.x.x.xxxxXXXX'
        drums(s, bar, pat, reverb=0.12)
    chords.append('Em')
    stabs = [(0, 0.2), (0.75, 0.2), (1.5, 0.2), (2, 0.2), (3, 0.2), (3.5, 0.2)]
    comp(s, chords, range(6, last), stabs, note('G4'), ins.stab, gain=0.35, pan_pos=-0.35,
         reverb=0.2, vel=0.7)
    pedal = [(i * 0.25, 0.2, 'O' if i % 4 == 2 else 'R', 1.0 if i % 4 == 0 else 0.7)
             for i in range(16)]
    bassline(s, chords, range(last), pedal, note('E2'), gain=0.8)
    # The last bar: one big hit, then the echoes die away.
    final = last * 4
    for n in voicing('Em', note('E4')) + [note('E5')]:
        s.add(ins.brass, [(0, 1.6, n, 1.0)], at_beat=final, gain=0.5, reverb=0.5)
    s.add(ins.bass, [(0, 1.5, note('E2'), 1.0)], at_beat=final, gain=0.9)
    drums(s, last, {'k': 'x...............', 'x': 'x...............', 'T': 'x...............'})
    return s.render(loop=False, tail=2.5, reverb_len=2.2, reverb_decay=0.5, echo_beats=0.5)


TRACKS = {'thebees': thebees, 'guessit': guessit, 'destroy': destroy, 'attack': attack}
