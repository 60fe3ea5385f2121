// How far a request has come: Waiting after Send, Reading while a response is read, Done at the
// end (success or failure). Stored in an atomic by Request, so any thread may read it.
#pragma once

namespace HTTP {

enum class RequestState { Waiting = 0, Reading = 1, Done = 2 };

} // namespace HTTP
