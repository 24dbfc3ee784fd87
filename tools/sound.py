"""Synthesised sound effects and music loops, shipped as Ogg Vorbis (mono, 22050 Hz).

Voices are square, triangle and LFSR noise with linear envelopes; only basic arithmetic is
used so every run makes the same samples. They are written as 16-bit PCM WAV and encoded with
oggenc (vorbis-tools) at a fixed quality and stream serial number, so the same samples always
give the same bytes with the same encoder (Debian 12's vorbis-tools 1.4.2, libvorbis 1.3.7).
"""
import io
import os
import struct
import subprocess
import tempfile
import wave

RATE = 22050
SEMI = 1.0594630943592953  # 2 ** (1/12)


def note_freq(n):
    """MIDI note number -> Hz (A4 = 69 = 440 Hz) without calling pow."""
    f = 440.0
    d = n - 69
    while d > 0:
        f *= SEMI
        d -= 1
    while d < 0:
        f /= SEMI
        d += 1
    return f


def osc(kind, phase, duty=0.5):
    p = phase - int(phase)
    if kind == 'square':
        return 1.0 if p < duty else -1.0
    if kind == 'tri':
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    if kind == 'saw':
        return 2.0 * p - 1.0
    raise ValueError(kind)


class Noise:
    def __init__(self, seed=0xACE1):
        self.s = seed

    def next(self):
        bit = (self.s ^ (self.s >> 1)) & 1
        self.s = (self.s >> 1) | (bit << 14)
        return 1.0 if self.s & 1 else -1.0


def tone(buf, start, dur, f0, f1=None, kind='square', vol=0.3, attack=0.005, release=0.05, duty=0.5,
         vib=0.0, slide_exp=False):
    """Add a tone into buf (list of floats) from sample `start` for `dur` seconds."""
    n = int(dur * RATE)
    if f1 is None:
        f1 = f0
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    phase = 0.0
    ratio = (f1 / f0) ** (1.0 / max(1, n)) if slide_exp else 1.0
    f = f0
    for i in range(n):
        if start + i >= len(buf):
            break
        if slide_exp:
            f *= ratio
        else:
            f = f0 + (f1 - f0) * i / n
        ff = f
        if vib:
            ff = f * (1.0 + vib * osc('tri', i * 6.0 / RATE))
        phase += ff / RATE
        env = 1.0
        if i < a:
            env = i / a
        if i > n - r:
            env = min(env, (n - i) / r)
        buf[start + i] += osc(kind, phase, duty) * vol * env


def noise(buf, start, dur, vol=0.3, attack=0.002, release=None, period=1, seed=0xACE1, decay=True):
    n = int(dur * RATE)
    gen = Noise(seed)
    v = 0.0
    for i in range(n):
        if start + i >= len(buf):
            break
        if i % period == 0:
            v = gen.next()
        env = 1.0 - i / n if decay else 1.0
        if i < attack * RATE:
            env *= i / (attack * RATE)
        if release and i > n - release * RATE:
            env *= (n - i) / (release * RATE)
        buf[start + i] += v * vol * env


def to_wav(buf):
    out = io.BytesIO()
    w = wave.open(out, 'wb')
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    frames = bytearray()
    for s in buf:
        if s > 1.0:
            s = 1.0
        elif s < -1.0:
            s = -1.0
        frames += struct.pack('<h', int(s * 32000))
    w.writeframes(bytes(frames))
    w.close()
    return out.getvalue()


def silence(sec):
    return [0.0] * int(sec * RATE)


def at(t):
    return int(t * RATE)


# ---- effects -------------------------------------------------------------------------------------
def sfx_jump():
    b = silence(0.22)
    tone(b, 0, 0.2, 300, 720, 'square', 0.28, duty=0.25, release=0.06)
    return b


def sfx_stomp():
    b = silence(0.2)
    tone(b, 0, 0.12, 420, 120, 'square', 0.3, duty=0.5, release=0.04)
    noise(b, 0, 0.08, 0.25, period=6)
    return b


def sfx_destroy_block():
    b = silence(0.4)
    noise(b, 0, 0.35, 0.45, period=3, seed=0x1234)
    tone(b, 0, 0.12, 200, 60, 'square', 0.25)
    for k in range(4):
        noise(b, at(0.05 + k * 0.06), 0.05, 0.25, period=2, seed=77 + k)
    return b


def sfx_hit_block():
    b = silence(0.15)
    tone(b, 0, 0.1, 180, 90, 'tri', 0.5, release=0.04)
    noise(b, 0, 0.05, 0.2, period=8)
    return b


def sfx_coin():
    b = silence(0.35)
    tone(b, 0, 0.07, note_freq(83), None, 'square', 0.25, duty=0.25)
    tone(b, at(0.07), 0.26, note_freq(88), None, 'square', 0.25, duty=0.25, release=0.2)
    return b


def sfx_powerup():
    b = silence(0.6)
    notes = [60, 64, 67, 72, 67, 72, 76, 79]
    for i, n in enumerate(notes):
        tone(b, at(i * 0.065), 0.07, note_freq(n), None, 'square', 0.22, duty=0.25, release=0.02)
    return b


def sfx_go_down():
    b = silence(0.55)
    for i in range(3):
        tone(b, at(i * 0.17), 0.15, 440 - i * 80, 160 - i * 30, 'square', 0.22, duty=0.5)
    return b


def sfx_kill():
    b = silence(0.35)
    tone(b, 0, 0.3, 800, 150, 'square', 0.25, duty=0.25, slide_exp=True)
    noise(b, 0, 0.1, 0.2, period=4)
    return b


def sfx_hurt():
    # a hit taken: a harsh buzz that sags, with a short crack on top
    b = silence(0.3)
    tone(b, 0, 0.26, 520, 180, 'square', 0.3, duty=0.5, slide_exp=True, release=0.08)
    tone(b, 0, 0.26, 540, 190, 'saw', 0.12, slide_exp=True, release=0.08)
    noise(b, 0, 0.06, 0.3, period=3, seed=0x4B1D)
    return b


def sfx_out_of_time():
    b = silence(1.6)
    seq = [(72, 0.15), (71, 0.15), (70, 0.15), (69, 0.5), (57, 0.55)]
    t = 0.0
    for n, d in seq:
        tone(b, at(t), d, note_freq(n), None, 'square', 0.25, duty=0.5, release=0.05, vib=0.01)
        tone(b, at(t), d, note_freq(n - 12), None, 'tri', 0.25, release=0.05)
        t += d
    return b


def sfx_finish():
    b = silence(2.2)
    seq = [(67, 0.12), (72, 0.12), (76, 0.12), (79, 0.24), (76, 0.12), (79, 0.7)]
    t = 0.0
    for n, d in seq:
        tone(b, at(t), d, note_freq(n), None, 'square', 0.22, duty=0.25, release=0.04)
        tone(b, at(t), d, note_freq(n - 12), None, 'square', 0.12, duty=0.5, release=0.04)
        tone(b, at(t), d, note_freq(n - 24), None, 'tri', 0.3, release=0.04)
        t += d
    tone(b, at(t), 0.5, note_freq(84), None, 'tri', 0.2, release=0.4)
    return b


def sfx_shoot():
    b = silence(0.18)
    tone(b, 0, 0.15, 1200, 300, 'square', 0.2, duty=0.125, slide_exp=True)
    noise(b, 0, 0.05, 0.1, period=2)
    return b


def sfx_strong_jump():
    b = silence(0.45)
    tone(b, 0, 0.42, 200, 1100, 'square', 0.25, duty=0.25, vib=0.03, slide_exp=True, release=0.1)
    tone(b, 0, 0.2, 100, 300, 'tri', 0.35)
    return b


def sfx_mushroom_appear():
    b = silence(0.5)
    for i in range(6):
        tone(b, at(i * 0.07), 0.07, note_freq(55 + i * 3), note_freq(58 + i * 3), 'tri', 0.35, release=0.02)
    return b


def sfx_enemy_shoot():
    b = silence(0.25)
    tone(b, 0, 0.22, 500, 220, 'saw', 0.2, slide_exp=True)
    noise(b, 0, 0.06, 0.15, period=5)
    return b


# ---- enemy voices (played on the enemy source) ----------------------------------------------------
def sfx_enemy_hop():
    # a springy boing: a quick rise with a wobble
    b = silence(0.2)
    tone(b, 0, 0.18, 180, 520, 'tri', 0.4, vib=0.06, slide_exp=True, release=0.05)
    return b


def sfx_enemy_blub():
    # a wet bubble: two short low blips sliding up
    b = silence(0.22)
    tone(b, 0, 0.07, 140, 320, 'tri', 0.45, slide_exp=True, release=0.02)
    tone(b, at(0.09), 0.09, 200, 480, 'tri', 0.35, slide_exp=True, release=0.03)
    return b


def sfx_enemy_throw():
    # a whoosh past the ear: filtered noise swelling and fading, with a falling whistle
    b = silence(0.26)
    noise(b, 0, 0.24, 0.3, attack=0.08, period=3, seed=0x2B1D)
    tone(b, 0, 0.2, 900, 500, 'tri', 0.1, attack=0.06, slide_exp=True)
    return b


def sfx_enemy_spit():
    # a short "ptoo": a pop and a hiss
    b = silence(0.16)
    tone(b, 0, 0.04, 700, 250, 'square', 0.25, duty=0.25)
    noise(b, at(0.02), 0.12, 0.2, period=1, seed=0x0F0F)
    return b


def sfx_enemy_hurt():
    # a squeak that drops
    b = silence(0.18)
    tone(b, 0, 0.15, 1100, 600, 'square', 0.18, duty=0.125, slide_exp=True, release=0.04)
    return b


def sfx_enemy_squish():
    # squashed flat: a low slide down under a soft splat
    b = silence(0.22)
    tone(b, 0, 0.18, 260, 70, 'tri', 0.45, slide_exp=True)
    noise(b, 0, 0.1, 0.18, period=10, seed=0x3C3C)
    return b


def sfx_bone_rattle():
    # dry bones falling apart: quick wooden clicks
    b = silence(0.36)
    for k in range(6):
        t = k * 0.055
        tone(b, at(t), 0.025, 900 - k * 70, 500 - k * 40, 'square', 0.2, duty=0.25, release=0.01)
        noise(b, at(t), 0.02, 0.15, period=2, seed=0x51 + k)
    return b


def sfx_shell_hide():
    # pulling in: a short descending knock
    b = silence(0.14)
    tone(b, 0, 0.1, 420, 200, 'tri', 0.45, release=0.03)
    return b


def sfx_shell_kick():
    # a hard kick: a sharp click and a rising ring as it spins away
    b = silence(0.24)
    noise(b, 0, 0.03, 0.4, period=1, seed=0x7A7A)
    tone(b, 0, 0.2, 300, 900, 'square', 0.2, duty=0.25, slide_exp=True, release=0.06)
    return b


def sfx_shell_bump():
    # the shell hitting a wall: a dull thud
    b = silence(0.14)
    tone(b, 0, 0.1, 160, 80, 'tri', 0.55, release=0.04)
    noise(b, 0, 0.04, 0.25, period=6, seed=0x4D4D)
    return b


def sfx_boss_roar():
    # a long low growl: detuned saws with a slow wobble and breath noise
    b = silence(0.9)
    tone(b, 0, 0.85, 70, 55, 'saw', 0.25, attack=0.08, vib=0.04, release=0.3)
    tone(b, 0, 0.85, 104, 82, 'saw', 0.18, attack=0.1, vib=0.05, release=0.3)
    noise(b, 0, 0.8, 0.12, attack=0.1, period=4, seed=0x6E6E)
    return b


def sfx_boss_hit():
    # the king hurt: a clank of armour and a grunt
    b = silence(0.3)
    tone(b, 0, 0.05, 1500, 1200, 'square', 0.2, duty=0.125)
    noise(b, 0, 0.06, 0.25, period=1, seed=0x1357)
    tone(b, at(0.04), 0.22, 140, 90, 'saw', 0.3, release=0.08)
    return b


def sfx_boss_defeat():
    # the king falls: a falling roar that breaks into rattling bones
    b = silence(1.3)
    tone(b, 0, 0.8, 110, 40, 'saw', 0.28, attack=0.03, vib=0.06, slide_exp=True, release=0.3)
    noise(b, 0, 0.6, 0.12, period=5, seed=0x2468)
    for k in range(8):
        t = 0.7 + k * 0.06
        tone(b, at(t), 0.025, 800 - k * 50, 450 - k * 30, 'square', 0.16, duty=0.25, release=0.01)
    return b


def sfx_flyer_flap():
    # wings beating: three soft noise puffs
    b = silence(0.3)
    for k in range(3):
        noise(b, at(k * 0.09), 0.06, 0.3, attack=0.01, period=8, seed=0x0A0A + k)
    return b


def sfx_spider_hiss():
    # a thin hiss
    b = silence(0.3)
    noise(b, 0, 0.28, 0.25, attack=0.05, period=1, seed=0x5151)
    return b


def sfx_fire_whoosh():
    # a flame flaring up: rumbling noise rising
    b = silence(0.35)
    noise(b, 0, 0.32, 0.3, attack=0.1, period=5, seed=0x0F1E)
    tone(b, 0, 0.3, 90, 180, 'tri', 0.2, attack=0.08)
    return b


def sfx_enemy_vanish():
    # gone in a puff: a bright upward sparkle over a breath of noise
    b = silence(0.3)
    noise(b, 0, 0.15, 0.2, period=2, seed=0x7E57)
    for i, n in enumerate((84, 88, 91)):
        tone(b, at(0.03 + i * 0.05), 0.08, note_freq(n), None, 'square', 0.12, duty=0.25, release=0.04)
    return b


# ---- music ---------------------------------------------------------------------------------------
def _song(bpm, bars, melody, bass, chords, drums, lead='square', seed=0x5EED):
    """Render a loop of `bars` 4/4 bars. Patterns are lists of (step, note, length) in 8th notes."""
    spb = RATE * 60 // bpm           # samples per beat (integer, so the loop is exact)
    step = spb // 2                  # 8th note
    total = bars * 4 * spb
    buf = [0.0] * total
    step_s = step / RATE

    def put(pattern, kind, vol, duty, octave=0, release=0.03):
        for (s, n, ln) in pattern:
            tone(buf, s * step, ln * step_s * 0.92, note_freq(n + octave), None, kind, vol,
                 attack=0.004, release=release, duty=duty)
    put(melody, lead, 0.16, 0.25, release=0.05)
    put(bass, 'tri', 0.32, 0.5)
    put(chords, 'square', 0.05, 0.5, release=0.02)
    gen_seed = seed
    for (s, kind) in drums:
        if kind == 'k':
            tone(buf, s * step, 0.09, 150, 45, 'tri', 0.5, release=0.03)
        elif kind == 's':
            noise(buf, s * step, 0.11, 0.18, period=2, seed=gen_seed)
        else:
            noise(buf, s * step, 0.03, 0.07, period=1, seed=gen_seed + 3)
        gen_seed = (gen_seed * 5 + 1) & 0x7fff or 1
    # soft edge so the loop point never clicks
    fade = 64
    for i in range(fade):
        buf[i] *= i / fade
        buf[total - 1 - i] *= i / fade
    return buf


def _pattern(bars, progression, notes_per_bar):
    out = []
    for bar in range(bars):
        for (s, off, ln) in notes_per_bar(bar):
            out.append((bar * 8 + s, progression[bar % len(progression)] + off, ln))
    return out


def main_music():
    # C major, cheerful: I V vi IV ... at 150 bpm, 12 bars (19.2 s)
    prog = [48, 43, 45, 41, 48, 43, 41, 43, 45, 41, 43, 48]
    bass = _pattern(12, prog, lambda b: [(0, 0, 1), (2, 12, 1), (3, 7, 1), (4, 0, 1), (6, 12, 1), (7, 7, 1)])
    chords = _pattern(12, [p + 24 for p in prog], lambda b: [(1, 4 if b % 4 != 2 else 3, 1), (5, 7, 1)])
    mel_a = [(0, 76, 2), (2, 79, 1), (3, 76, 1), (4, 72, 2), (6, 74, 2),
             (8, 74, 2), (10, 71, 1), (11, 74, 1), (12, 79, 3), (15, 77, 1),
             (16, 76, 2), (18, 72, 1), (19, 76, 1), (20, 81, 2), (22, 79, 2),
             (24, 77, 1), (25, 76, 1), (26, 74, 2), (28, 72, 4)]
    mel_b = [(0, 81, 1), (1, 79, 1), (2, 77, 1), (3, 76, 1), (4, 77, 2), (6, 81, 2),
             (8, 79, 1), (9, 77, 1), (10, 76, 1), (11, 74, 1), (12, 76, 2), (14, 79, 2),
             (16, 77, 2), (18, 76, 1), (19, 77, 1), (20, 79, 3), (23, 83, 1),
             (24, 84, 2), (26, 79, 2), (28, 84, 2), (30, 83, 1), (31, 86, 1)]
    melody = mel_a + [(s + 32, n, l) for s, n, l in mel_b] + [(s + 64, n, l) for s, n, l in mel_a]
    drums = []
    for bar in range(12):
        for s in range(8):
            st = bar * 8 + s
            drums.append((st, 'k' if s in (0, 4) else ('s' if s in (2, 6) else 'h')))
    return _song(150, 12, melody, bass, chords, drums)


def bonus_music():
    # A minor, bouncy and a little mysterious: 140 bpm, 8 bars (13.7 s)
    prog = [45, 41, 43, 40, 45, 41, 38, 40]
    bass = _pattern(8, prog, lambda b: [(0, 0, 1), (1, 12, 1), (2, 0, 1), (3, 12, 1),
                                         (4, 0, 1), (5, 12, 1), (6, 7, 1), (7, 12, 1)])
    chords = _pattern(8, [p + 24 for p in prog], lambda b: [(2, 3 if b % 2 == 0 else 4, 1), (6, 7, 1)])
    arp = []
    for bar in range(8):
        root = prog[bar] + 36
        third = 3 if bar % 2 == 0 else 4
        for s, off in enumerate((0, third, 7, 12, 7, third, 0, 7)):
            if bar % 4 == 3 and s >= 6:
                continue
            arp.append((bar * 8 + s, root + off, 1))
    drums = []
    for bar in range(8):
        for s in range(8):
            drums.append((bar * 8 + s, 'k' if s in (0, 3, 4) else ('s' if s == 6 else 'h')))
    return _song(140, 8, arp, bass, chords, drums, lead='square', seed=0x1D0F)


CLIPS = {
    'characterJumpSfx': sfx_jump, 'characterStompSfx': sfx_stomp, 'characterDestroyBlockSfx': sfx_destroy_block,
    'characterHitBlock': sfx_hit_block, 'characterHitCoin': sfx_coin, 'characterHitMushroom': sfx_powerup,
    'characterGoDown': sfx_go_down, 'characterKill': sfx_kill, 'characterHurtSfx': sfx_hurt, 'outOfTime': sfx_out_of_time,
    'finishLevel': sfx_finish, 'characterShoot': sfx_shoot, 'characterStrongJump': sfx_strong_jump,
    'mushRoomAppear': sfx_mushroom_appear, 'enemyShoot': sfx_enemy_shoot,
    'enemyHopSfx': sfx_enemy_hop, 'enemyBlubSfx': sfx_enemy_blub, 'enemyThrowSfx': sfx_enemy_throw,
    'enemySpitSfx': sfx_enemy_spit, 'enemyHurtSfx': sfx_enemy_hurt, 'enemySquishSfx': sfx_enemy_squish,
    'boneRattleSfx': sfx_bone_rattle, 'shellHideSfx': sfx_shell_hide, 'shellKickSfx': sfx_shell_kick,
    'shellBumpSfx': sfx_shell_bump, 'bossRoarSfx': sfx_boss_roar, 'bossHitSfx': sfx_boss_hit,
    'bossDefeatSfx': sfx_boss_defeat, 'flyerFlapSfx': sfx_flyer_flap, 'spiderHissSfx': sfx_spider_hiss,
    'fireWhooshSfx': sfx_fire_whoosh, 'enemyVanishSfx': sfx_enemy_vanish,
    'mainMusicMfx': main_music, 'bonusMusicMfx': bonus_music,
}


# Vorbis quality (-1..10): 1 is about 45 kbit/s for these mono 22050 Hz voices, the squares stay
# clean and the whole set is a seventh of its size as WAV.
OGG_QUALITY = 1


def to_ogg(wav_bytes):
    """WAV bytes -> Ogg Vorbis bytes (the sample count is kept exactly: the last page's position)."""
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, 'in.wav'), os.path.join(tmp, 'out.ogg')
        with open(src, 'wb') as f:
            f.write(wav_bytes)
        try:
            subprocess.run(['oggenc', '--quiet', '--quality', str(OGG_QUALITY), '--serial', '1',
                            '--output', dst, src], check=True)
        except FileNotFoundError:
            raise SystemExit('sound: oggenc is missing (apt-get install vorbis-tools, or scripts/install-deps)')
        with open(dst, 'rb') as f:
            return f.read()


def generate():
    return {'audio/%s.ogg' % name: to_ogg(to_wav(fn())) for name, fn in sorted(CLIPS.items())}
