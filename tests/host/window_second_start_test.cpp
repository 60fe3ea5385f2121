// A second start from the desktop on a data folder another run holds: before any window of its
// own, the host shows "Quillmere 360 is already running with DATA-DIR" in a dialog of the display
// (SDL's, drawn with the X server's fonts) and exits 1 once it is closed; a scripted window run
// prints the message only, without waiting for anyone. The test holds the folder's lock itself and
// closes the dialog as a window manager would (WM_DELETE_WINDOW).
#include "window_test_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// The top-level windows titled `title` on the display, found through the root's children.
std::vector<Window> windowsTitled(Display* d, const std::string& title) {
  std::vector<Window> found;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return found;
  for (unsigned i = 0; i < n; ++i) {
    // WM_NAME as the window set it (SDL writes it as UTF-8, which XFetchName does not read).
    XTextProperty name{};
    if (XGetWMName(d, children[i], &name) && name.value) {
      if (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) found.push_back(children[i]);
      XFree(name.value);
    }
  }
  if (children) XFree(children);
  return found;
}

void askToClose(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

} // namespace

using WindowSecondStart = WindowTest;

TEST_F(WindowSecondStart, SaysInADialogThatTheApplicationIsRunningAndExitsOne) {
  ASSERT_FALSE(display.empty());
  std::filesystem::create_directories(dir / "data");
  const int held = ::open((dir / "data" / "quillmere.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string message = "Quillmere 360 is already running with " + (dir / "data").string();

  // Scripted: the message on standard error, no dialog to wait on.
  auto scripted = run(source("assets/scenes/main.json"), "frames 1\n");
  EXPECT_EQ(scripted.exitCode, 1) << scripted.err;
  EXPECT_NE(scripted.err.find(message), std::string::npos) << scripted.err;

  // From the desktop: the dialog, and no other window of the application.
  std::atomic<int> dialogs{0}, otherWindows{0};
  std::atomic<bool> done{false};
  std::thread closer([&] {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    while (!done) {
      for (Window w : windowsTitled(d, "Quillmere 360")) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, w, &a);
        // The dialog is a small box; the application's own window would be far larger.
        if (a.width < 800 && a.height < 400) {
          ++dialogs;
          askToClose(d, w);
        } else {
          ++otherWindows;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
  });
  auto desktop = run(source("assets/scenes/main.json"), "");
  done = true;
  closer.join();
  ::close(held);
  EXPECT_EQ(desktop.exitCode, 1) << desktop.err;
  EXPECT_NE(desktop.err.find(message), std::string::npos) << desktop.err;
  EXPECT_GE(dialogs.load(), 1);
  EXPECT_EQ(otherWindows.load(), 0);
}
