"""Sound effects: eight footsteps, a click, an echoing click and the pause
chime. 16-bit mono PCM at 44100 Hz, synthesised from noise and sines."""

import math
import random
import struct
import wave

from common import asset_path

RATE = 44100
FADE_IN_S = 0.001     # against a click at the very first sample
FADE_OUT_S = 0.008    # against a pop at the end


def _samples(seconds):
    return int(round(seconds * RATE))


def _lowpass(signal, cutoff_hz):
    """One-pole low-pass."""
    a = 1.0 - math.exp(-math.tau * cutoff_hz / RATE)
    out, y = [], 0.0
    for x in signal:
        y += a * (x - y)
        out.append(y)
    return out


def _highpass(signal, cutoff_hz):
    low = _lowpass(signal, cutoff_hz)
    return [x - l for x, l in zip(signal, low)]


def _finish(signal, peak):
    """Fades both ends, removes DC under the same window (so the ends stay at
    zero) and scales to the given peak, below full scale."""
    n = len(signal)
    fade_in, fade_out = _samples(FADE_IN_S), _samples(FADE_OUT_S)
    window = [min(1.0, i / fade_in, (n - 1 - i) / fade_out) for i in range(n)]
    signal = [x * w for x, w in zip(signal, window)]
    offset = sum(signal) / sum(window)
    signal = [x - offset * w for x, w in zip(signal, window)]
    top = max(abs(x) for x in signal) or 1.0
    return [x * peak / top for x in signal]


def _write(name, signal):
    frames = struct.pack("<%dh" % len(signal), *(int(round(x * 32767.0)) for x in signal))
    with wave.open(asset_path("audio", name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def footstep(seed):
    """A soft thud: low-passed noise over a short falling sine, with a little grit."""
    rng = random.Random(seed)
    length = rng.uniform(0.085, 0.145)
    cutoff = rng.uniform(450.0, 900.0)
    thump_hz = rng.uniform(95.0, 140.0)
    decay = rng.uniform(0.022, 0.035)
    n = _samples(length)
    noise = _highpass(_lowpass(_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], cutoff), cutoff * 1.5), 70.0)
    grit = _highpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 2500.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.003) * math.exp(-t / decay)
        phase += math.tau * (thump_hz * (0.55 + 0.45 * math.exp(-t / 0.02))) / RATE
        thump = math.sin(phase) * math.exp(-t / (decay * 0.8))
        scuff = grit[i] * math.exp(-t / 0.012) * 0.08
        out.append(noise[i] * 3.0 * env + thump * 0.55 + scuff)
    return _finish(out, 0.75)


def click():
    """A short bright tick: two damped partials and a breath of noise."""
    rng = random.Random(1105)
    n = _samples(0.040)
    noise = _highpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 3000.0)
    out = []
    for i in range(n):
        t = i / RATE
        tone = (math.sin(math.tau * 2100.0 * t) * math.exp(-t / 0.004)
                + 0.6 * math.sin(math.tau * 1150.0 * t) * math.exp(-t / 0.009))
        out.append(tone + noise[i] * math.exp(-t / 0.0015) * 0.7)
    return _finish(out, 0.6)


def click_echo(dry):
    """The click followed by four softer, duller repeats."""
    n = _samples(0.600)
    out = [0.0] * n
    for k, (delay, gain) in enumerate(((0.0, 1.0), (0.125, 0.55), (0.250, 0.32), (0.375, 0.18), (0.500, 0.10))):
        tap = dry
        for _ in range(k):
            tap = _lowpass(tap, 3500.0)
        start = _samples(delay)
        for i, x in enumerate(tap):
            if start + i < n:
                out[start + i] += x * gain
    return _finish(out, 0.6)


def pause_chime():
    """Two soft bell tones falling a fourth."""
    n = _samples(0.320)
    notes = ((0.000, 880.0, 0.11), (0.110, 659.26, 0.09))
    out = []
    for i in range(n):
        t = i / RATE
        x = 0.0
        for start, hz, decay in notes:
            u = t - start
            if u < 0.0:
                continue
            env = min(1.0, u / 0.006) * math.exp(-u / decay)
            x += env * (math.sin(math.tau * hz * u) + 0.25 * math.sin(math.tau * 2.0 * hz * u)
                        + 0.08 * math.sin(math.tau * 3.0 * hz * u))
        out.append(x)
    return _finish(out, 0.5)


def make_all():
    for k in range(1, 9):
        _write("step-%d.wav" % k, footstep(5000 + k))
    dry = click()
    _write("click.wav", dry)
    _write("click_echo.wav", click_echo(dry))
    _write("pause.wav", pause_chime())


if __name__ == "__main__":
    make_all()
