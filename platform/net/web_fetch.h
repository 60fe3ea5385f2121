// The engine's web fetch: one GET of a "file://" path or an http(s) URL, run at once on the
// low-priority transfer pool (ThreadPool::shared()).
//
// Threading: the worker fills the results and then sets the done flag (release); every reader
// checks isDone() first (acquire) and from then on the results never change, so bytes() can hand
// out a reference. Before done the result accessors give empty values. progress() and isDone()
// may be polled from any thread. texture() decodes once and keeps the picture (getPicture has
// the worker do it beforehand); call it from the main thread. Dropping the last reference to a running fetch aborts its transfer.
//
// Results:
// - "file://" + path reads the path exactly as written after the prefix (no percent-decoding,
//   since callers build these addresses by pasting a plain path). A missing or unreadable file
//   gives the error "Cannot open file " + path. No status code and no headers.
// - http(s): redirects are followed (http and https only; from https only to https). Response headers come with names in
//   upper case, values trimmed, repeated names joined with ", ", and the final status line under
//   "STATUS" (for example "HTTP/1.1 304 Not Modified"). A transfer failure gives libcurl's error
//   text, with no headers, no body and statusCode() 0; so does a request header whose name is
//   not a token or whose value holds a line break ("Invalid request header " + name), which is
//   refused rather than sent. A status of 400 or more gives the error text "<code> <reason>"
//   (for example "404 Not Found"), so that an error page is never taken for the object asked
//   for; body, headers and statusCode() are kept all the same. Any other status (200, 304, ...)
//   has no error.
// - getAssetBundle: the worker also reads a body without error text as an asset bundle; a body
//   that is none gives a null assetBundle() and the reason in bundleFailure().
// - text() is the body's bytes as they are (no transcoding, a byte-order mark is kept).
// - progress() runs 0..1 while a sized body arrives and is 1 once the fetch is done, whatever
//   the outcome. abort() ends a running fetch at once with the error "Aborted".
// - NetworkConfig::caFile() adds a trusted authority; certificate and host-name checks stay on.
#pragma once

#include "platform/render/texture.h"
#include "platform/scene/asset_bundle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class WebFetch {
  struct Private {};

public:
  using Headers = std::map<std::string, std::string>;

  static std::shared_ptr<WebFetch> get(std::string url, Headers requestHeaders = {});
  // The same, and the worker also decodes the body as a picture before the fetch is done, so
  // texture() costs the caller's thread nothing (a panorama takes tens of milliseconds).
  static std::shared_ptr<WebFetch> getPicture(std::string url, Headers requestHeaders = {});
  // The same, and the worker also reads the body as an asset bundle (AssetBundle::parse).
  static std::shared_ptr<WebFetch> getAssetBundle(std::string url, Headers requestHeaders = {});

  enum class Decode { None, Picture, AssetBundle };
  WebFetch(Private, std::string url, Headers requestHeaders, Decode decode = Decode::None);
  ~WebFetch();
  WebFetch(const WebFetch&) = delete;
  WebFetch& operator=(const WebFetch&) = delete;

  const std::string& url() const;
  bool isDone() const;
  // Blocks until done, for callers that have no frames to poll from (command-line tools). Not
  // on the main thread of a running scene.
  void wait() const;
  float progress() const;
  std::string error() const;
  long statusCode() const;
  Headers responseHeaders() const;
  // The body, in the store pictures use (no zero fill when sized, huge pages when large).
  const PixelBytes& bytes() const;
  std::string text() const;
  // The body decoded as a picture; the 8x8 placeholder when it is not one or before done.
  std::shared_ptr<Texture> texture() const;
  // The body as an asset bundle (getAssetBundle only): null before done, after an error text,
  // or when the body is no valid bundle — then bundleFailure() says why.
  std::shared_ptr<const AssetBundle> assetBundle() const;
  std::optional<AssetBundle::Failure> bundleFailure() const;
  void abort();

  struct State; // shared with the worker, which may outlive this object

private:
  std::shared_ptr<State> state_;
};

} // namespace qm
