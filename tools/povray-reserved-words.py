#!/usr/bin/env python3
# Prints the words POV-Ray keeps for its language, one a line: every word of
# Debian's include files and sample scenes that povray refuses to #declare.
# Run it once after a new POV-Ray and put its answer in
# src/machine/povray_words.cpp; it asks povray once for each word.
import re, os, subprocess, sys, tempfile, concurrent.futures as cf
work=tempfile.mkdtemp()
words=set()
for root in ['/usr/share/povray-3.7/include','/usr/share/povray-3.7/scenes','/usr/share/doc/povray-examples']:
    for d,_,fs in os.walk(root):
        for f in fs:
            try: t=open(os.path.join(d,f),'rb').read().decode('latin1')
            except: continue
            words.update(re.findall(r'\b[a-z_][a-z0-9_]*\b', t))
words=sorted(w for w in words if len(w)<40)
print(len(words), file=sys.stderr)
def test(w):
    d=os.path.join(work,'d_'+w)
    os.makedirs(d,exist_ok=True)
    open(d+'/t.pov','w').write('#declare %s = 1;\n#debug "ok\\n"\n'%w)
    r=subprocess.run(['povray','+It.pov','-D','-F','+W1','+H1','-V'],cwd=d,capture_output=True,timeout=60)
    out=(r.stdout+r.stderr).decode('latin1')
    ok = r.returncode==0 and 'Parse Error' not in out
    subprocess.run(['rm','-rf',d])
    return w, ok
res=[]
with cf.ThreadPoolExecutor(24) as ex:
    for w,ok in ex.map(test, words):
        if not ok: res.append(w)
print('\n'.join(sorted(res)))
