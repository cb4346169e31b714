"""Compares what a sound server played with the schedule, prints the figures, and exits 1
when they are off.

  check.py program RECORDED DISK DISK_ARRIVALS
      a run of the program recorded from the server (16-bit) beside the same run written to
      a file in its place (32-bit float): tone time, gaps, pitch. The file's blocks are
      paced by sleeping, each woken up a little late, and the program keeps the tones in
      step with the clock by leaving a little out: the file run's tone time is taken in the
      seconds of its own pace, its samples a second measured from when its blocks arrived.
  check.py schedule RECORDED ARRIVALS SCHEDULE
      the tone player's known schedule: each tone's start against the schedule plus one
      constant latency (one for each stretch between pauses), its pitch and length, and
      that latency.
"""
import array
import sys

RATE = 48000
AUDIBLE = 0.1           # of full scale, about half the tones' level: midway up their ramps
LONGEST_GAP = 0.005     # seconds of silence the schedule does not have
START_SPREAD = 0.005    # seconds a tone's start may stray from schedule + latency
PITCH = 0.005           # relative
TONE_TIME = 0.01        # relative
PAUSE = 0.5             # seconds between tones in which the device rests
LATER_AFTER_PAUSE = 0.02  # seconds a stretch after a pause may be later than the first

failures = []


def expect(ok, what):
    if not ok:
        failures.append(what)


def samples(path, kind):
    data = array.array(kind)
    with open(path, 'rb') as file:
        data.frombytes(file.read())
    scale = 32768.0 if kind == 'h' else 1.0
    return [value / scale for value in data]


def spans(signal):
    """The sounding stretches as (first, end) sample indices, silences shorter than a
    millisecond (a square wave's flat half at low pitch has none) bridged."""
    found = []
    start = None
    last = None
    for i, value in enumerate(signal):
        if abs(value) > AUDIBLE:
            if start is None:
                start = i
            elif i - last > RATE // 1000:
                found.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        found.append((start, last + 1))
    return found


def pitch(signal, found):
    """Hertz from the rising zero crossings within the spans found, each placed between its
    samples: the cycles counted over the time they take."""
    cycles = 0
    samples = 0.0
    for first, end in found:
        crossings = []
        for i in range(first + 1, end):
            if signal[i - 1] < 0 <= signal[i]:
                crossings.append(i - 1 + signal[i - 1] / (signal[i - 1] - signal[i]))
        if len(crossings) >= 3:
            cycles += len(crossings) - 1
            samples += crossings[-1] - crossings[0]
    return cycles * RATE / samples if samples else 0.0


def gaps(found):
    return [(found[k + 1][0] - found[k][1]) / RATE for k in range(len(found) - 1)]


def arrivals(path):
    with open(path) as file:
        return [(float(arrived), int(total)) for arrived, total in (line.split() for line in file)]


def clock_rate(pieces):
    """Samples a second by the steady clock, between a piece near the start and one near the
    end that each came as soon as any (the first and last second left out, where the writer
    and the reader start and end)."""
    start, end = pieces[0][0] + 1, pieces[-1][0] - 1

    def promptest(first, last):
        within = [piece for piece in pieces if first <= piece[0] <= last]
        return min(within, key=lambda piece: piece[0] - piece[1] / RATE)

    early, late = promptest(start, start + 1), promptest(end - 1, end)
    return (late[1] - early[1]) / (late[0] - early[0])


def program(recorded_path, disk_path, disk_arrivals_path):
    recorded = samples(recorded_path, 'h')
    disk = samples(disk_path, 'f')
    heard, played = spans(recorded), spans(disk)
    expect(heard and played, 'tones heard and played')
    if failures:
        return
    heard_time = sum(end - first for first, end in heard) / RATE
    disk_rate = clock_rate(arrivals(disk_arrivals_path))
    disk_time = sum(end - first for first, end in played) / disk_rate
    heard_gaps = [g for g in gaps(heard) if g > LONGEST_GAP]
    disk_gaps = [g for g in gaps(played) if g > LONGEST_GAP]
    longest = max(gaps(heard), default=0.0)
    hertz = pitch(recorded, heard)
    print('tone time heard %.3f s, written to a file %.3f s (%+.2f %%; its clock %.0f '
          'samples a second)' % (heard_time, disk_time, 100 * (heard_time / disk_time - 1),
                                 disk_rate))
    print('longest gap heard %.1f ms; gaps over 5 ms: %d heard, %d in the file' %
          (1000 * longest, len(heard_gaps), len(disk_gaps)))
    print('pitch heard %.2f Hz' % hertz)
    expect(abs(heard_time / disk_time - 1) <= TONE_TIME, 'tone time within 1 % of the file')
    expect(len(heard_gaps) <= len(disk_gaps), 'no gap over 5 ms the file lacks')
    expect(abs(hertz / 1000 - 1) <= PITCH, 'pitch within 0.5 % of 1000 Hz')


def recording_clock(arrivals_path):
    """The steady-clock time of the recording's sample 0: each piece arrives no sooner than
    its last sample sounded, so the earliest arrival, less the samples before it, bounds it
    best."""
    return min(arrived - total / RATE for arrived, total in arrivals(arrivals_path))


def schedule(recorded_path, arrivals_path, schedule_path):
    recorded = samples(recorded_path, 'h')
    heard = spans(recorded)
    with open(schedule_path) as file:
        tones = [(float(a), float(b), int(f)) for a, b, f in (line.split() for line in file)]
    print('tones heard %d of %d scheduled' % (len(heard), len(tones)))
    if len(heard) != len(tones):
        # The schedule's own gaps are 20 ms and more: shorter ones broke a tone.
        breaks = ['%.3f s (%.1f ms)' % (heard[k][1] / RATE, 1000 * gap)
                  for k, gap in enumerate(gaps(heard)) if gap < 0.015]
        print('breaks within tones at ' + (', '.join(breaks) or 'none'))
    expect(len(heard) == len(tones), 'each tone heard once, whole')
    if failures:
        return
    zero = recording_clock(arrivals_path)
    latencies = [zero + first / RATE - tone[0] for (first, _), tone in zip(heard, tones)]
    # A pause lets the device rest, and the next tone starts its timeline again: each stretch
    # between pauses has a latency of its own, no later than the first's by much.
    stretches = [[latencies[0]]]
    for k in range(1, len(tones)):
        if tones[k][0] - tones[k - 1][1] >= PAUSE:
            stretches.append([])
        stretches[-1].append(latencies[k])
    medians = [sorted(stretch)[len(stretch) // 2] for stretch in stretches]
    latency = medians[0]
    spread = max(abs(value - median) for stretch, median in zip(stretches, medians)
                 for value in stretch)
    heard_time = sum(end - first for first, end in heard) / RATE
    scheduled_time = sum(end - start for start, end, _ in tones)
    worst_pitch = max(abs(pitch(recorded, [(first, end)]) / tone[2] - 1)
                      for (first, end), tone in zip(heard, tones))
    worst_length = max(abs((end - first) / RATE - (tone[1] - tone[0]))
                       for (first, end), tone in zip(heard, tones))
    print('latency from the schedule to the sound %.1f ms; starts within %.1f ms of it' %
          (1000 * latency, 1000 * spread))
    print('after each pause: ' + ', '.join('%.1f ms' % (1000 * median) for median in medians[1:]))
    print('tone time heard %.3f s, scheduled %.3f s; lengths within %.1f ms; pitch within '
          '%.3f %%' % (heard_time, scheduled_time, 1000 * worst_length, 100 * worst_pitch))
    expect(spread <= START_SPREAD, 'each start within 5 ms of the schedule plus the latency')
    expect(max(medians) <= latency + LATER_AFTER_PAUSE,
           'after each pause, as late as before or less (20 ms more at most)')
    expect(abs(heard_time / scheduled_time - 1) <= TONE_TIME, 'tone time within 1 %')
    expect(worst_length <= START_SPREAD, 'each length within 5 ms')
    expect(worst_pitch <= PITCH, 'each pitch within 0.5 %')


if __name__ == '__main__':
    {'program': program, 'schedule': schedule}[sys.argv[1]](*sys.argv[2:])
    for failure in failures:
        print('FAIL: ' + failure)
    sys.exit(1 if failures else 0)
