"""Keeps what a recorder writes to standard input (mono at 48 kHz, samples of BYTES bytes)
and when each piece arrived: one line a piece, the steady clock's seconds and the samples
so far.

  record.py SAMPLES ARRIVALS BYTES"""
import os
import sys
import time

samples_path, arrivals_path = sys.argv[1:3]
sample_bytes = int(sys.argv[3])
total = 0
with open(samples_path, 'wb') as samples, open(arrivals_path, 'w') as arrivals:
    while True:
        piece = os.read(0, 4096)
        if not piece:
            break
        arrived = time.monotonic()
        samples.write(piece)
        total += len(piece)
        arrivals.write('%.6f %d\n' % (arrived, total // sample_bytes))
