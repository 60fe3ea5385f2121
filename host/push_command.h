// `quillmere push`: the push service's sender for a teacher or an operator.
//   quillmere push send (--all | --device TOKEN...) MESSAGE [--info JSON] [options]
//   quillmere push devices [options]
//   quillmere push [send | devices] --help
// --device may be given several times: every token must name a registered device before
// anything is sent, and each is told whether the broker holds that device's session.
// options: --credentials FILE (the sender's login made by tools/push_broker.sh; default
// $QM_PUSH_CREDENTIALS, else $XDG_CONFIG_HOME/quillmere/push-sender.json), --broker URL and
// --ca-file FILE (override the file's), --app-key KEY (default the application's key),
// --timeout SECONDS (each wait on the broker, default 10).
// Exit 0 done (help included), 1 the broker could not be reached, refused, knows no such
// device or holds no session for one, 2 bad arguments. Runs on the calling thread.
#pragma once

#include <string>
#include <vector>

int runPushCommand(const std::vector<std::string>& args);
