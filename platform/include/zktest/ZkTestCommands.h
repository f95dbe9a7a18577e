#pragma once
// Test control of a whole program: input, screenshots and reports of what the Direct3D back end
// holds, commanded from outside, for runs without a keyboard or a screen.
//
// ZK_COMMANDS names a FIFO or a plain file. When it is set, the platform opens it at the first
// PeekMessageA on the thread that pumps the windows and, at each one after, runs every whole
// line that has arrived, never blocking: a partial line waits for its end, a writer closing the
// FIFO does not end the reading (another may open it), and a plain file is read as it grows.
// When it is unset nothing is opened or read. When what it names cannot be opened, or is neither
// a FIFO nor a plain file, the reason goes to standard error and the process ends with exit
// status 1 (through ExitProcess): run headless, it would otherwise wait for commands for ever.
//
// One command a line; blank lines and lines starting with '#' are skipped:
//   key <dik> down|up        a key by its DirectInput code (decimal, or hex as 0x1e)
//   tap <dik>                the key down, and up again once the program has seen it (below)
//   text <utf8>              typed text
//   mouse <x> <y>            the pointer moves to client pixel (x, y); a coordinate written
//                            <part>/<whole> is that share of the client area's width (x) or
//                            height (y), to the nearest pixel, so "mouse 400/800 300/600" is the
//                            centre whatever the window's size
//   button <0|1|2> down|up   left, right or middle button, where the pointer is; the lines after
//                            it wait until the program has seen it (below)
//   wheel <notches>          the wheel turns, away from the user positive
//   close                    the desktop asks the window to close
//   frames <n>               the lines after it wait until n more frames have been presented
//   wait <ms>                the lines after it wait until the platform clock has moved on so far
//   clock stop|go            the platform clock, behind every timer of the program (its game time
//                            among them), stops where it stands, or goes on from there without
//                            a jump. While it stands, a wait moves it on by its time at once, so
//                            the program's time goes only as the lines say ("wait 100" and
//                            "frames 1" in turn: frames 100 ms apart however slowly it runs),
//                            and a loop of the program that waits on the clock without pumping
//                            its messages (so without reading commands) never ends.
//   screenshot <file.png>    the next Present writes what it shows, at the window's size, as PNG;
//                            a relative path starts from the command file's folder. The file
//                            appears whole (it is written under another name, then renamed), and
//                            the lines after it wait until it is written or has failed. Refused,
//                            and the lines after it go on, for a name that does not end in .png
//                            (in any case: PNG is the only format written) and on the null back
//                            end, which draws nothing.
//   objects <file.txt>       the next Present writes what the back ends of the live Direct3D
//                            devices hold (ZkTestD3DGetBackendObjects in ZkTestD3D.h), a line
//                            "<name> <count>" each, in this order: textures, depthBuffers, buffers,
//                            shaderObjects, linkedPrograms, fixedFunctionPrograms, mixedPrograms,
//                            translatedShaders; then "heap <bytes>", glibc's heap in use as the
//                            report is taken (mallinfo2's uordblks; 0 under a sanitizer, whose
//                            allocator serves instead). A relative path starts from the command
//                            file's folder; the file appears whole, and the lines after it wait
//                            until it is written or has failed, as for a screenshot; on the null
//                            back end too.
// Seen by the program: a program that reads keys or buttons through DirectInput does so every so
// often, on a thread of its own, and a game takes what was read once a frame, so a press let go
// at once would go unnoticed. While a DirectInput device of that kind is acquired, a tap's key is
// let go, and the lines after a tap or a button wait, until such a device has read the change
// twice and two more frames have been presented, however long those frames take (a device that
// has not read the change twice within two seconds of the platform clock, or of real time while
// the clock stands, is taken for one that is not read). A tap holds its key for at least one
// frame in any case, and takes none of the program's time: the platform clock stands while it
// holds its key and then the lines after it (unless it stands already), so that a tap stays a
// short press, as short as the program can see, however slowly the program runs.
// Input goes to the window that has the focus, through the same calls as ZkTestInput.h, so it
// reaches the message pump, GetAsyncKeyState and DirectInput as a real keyboard and mouse do.
// When no window has the focus, the newest visible window is given it first (an offscreen
// window has none of its own, and DirectInput acquires only in the foreground); while there is
// no window at all, an input line waits for one.
//
// Each command run is echoed to standard error as "zk-commands: <line>"; an unknown or
// malformed line, or one longer than 4096 bytes, is echoed with "refused" and skipped.
#include "windef.h"
#include "zkplatform/ZkApi.h"

// Commands come from this FIFO or file from now on, as if ZK_COMMANDS had named it; whatever was
// pending is forgotten. FALSE, with the reason on standard error, when it cannot be opened.
ZKAPI BOOL ZkTestCommandsOpen(const char* path);
// Text handed to the reader as if it had arrived from the command file: its whole lines run at
// the next PeekMessageA, a partial line waits for the rest. Relative screenshot and objects paths
// start from the working folder unless a command file was opened.
ZKAPI void ZkTestCommandsFeed(const char* text);
// Stops reading and forgets pending text, waits, screenshots and reports; a clock the commands
// stopped goes on.
ZKAPI void ZkTestCommandsReset();
