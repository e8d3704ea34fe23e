#pragma once

namespace tv {

class DmLt;
class Prompter;
class WindowHost;

// What every window is given: the shared data module, the message boxes and the way to
// open other windows.
struct Services {
    DmLt& dm;
    Prompter& prompter;
    WindowHost& host;
};

} // namespace tv
