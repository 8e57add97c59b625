# Records what rigctl writes for "F <hertz>": python3 record_rigctl.py <hamlib model> icom|yaesu|yaesu1000 <hertz> [-o]
# (-o: rigctl addresses a VFO, as the FT-1000MP backend needs).
import os, pty, subprocess, sys, time, select, tty
model, family, freq = sys.argv[1], sys.argv[2], sys.argv[3]
m, s = pty.openpty()
tty.setraw(s)
name = os.ttyname(s)
p = subprocess.Popen(["rigctl", "-m", model, "-r", name, "-s", "4800" if family=="yaesu" else "19200", *sys.argv[4:], "F", *([] if len(sys.argv)<5 else ["VFOA"]), freq],
                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
got = b""; buf = b""
end = time.time() + 8
while time.time() < end and p.poll() is None:
    r, _, _ = select.select([m], [], [], 0.05)
    if not r: continue
    d = os.read(m, 4096); got += d; buf += d
    if family == "icom":
        while b"\xfd" in buf:
            i = buf.index(b"\xfd"); fr = buf[:i+1]; buf = buf[i+1:]
            os.write(m, fr)  # echo
            if len(fr) >= 6:
                cmd = fr[4]
                if cmd == 0x03: body = bytes([0x03,0x00,0x00,0x00,0x07,0x00])
                elif cmd == 0x04: body = bytes([0x04,0x01,0x02])
                else: body = bytes([0xfb])
                os.write(m, bytes([0xfe,0xfe,fr[3],fr[2]]) + body + bytes([0xfd]))
    if family == "yaesu1000" :
        while len(buf) >= 5:
            c = buf[:5]; buf = buf[5:]
            if c[4] == 0x10:
                os.write(m, bytes(16* (1 if c[3]!=0x04 else 1)))
try: p.wait(2)
except: p.kill()
print(model, got.hex(" "))
print(p.stdout.read().decode(), p.stderr.read().decode()[-300:], file=sys.stderr)
