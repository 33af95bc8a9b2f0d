/*
 * Runs HTTP requests on one libcurl multi handle without blocking. `Start` prepares a `Transfer`,
 * files it in `transfers_` under a new id and hands it to libcurl; `Poll` lets libcurl work,
 * collects the ids of finished transfers in `ended_` and answers them. A refused request goes into
 * `ended_` directly, so it takes the same way to its callback. Callbacks may start, cancel or poll
 * again, or destroy the client, so a transfer leaves the table before its callback is run or
 * destroyed.
 */
#include "engine/net/http_client.h"

#include "engine/base/log.h"
#include "engine/net/net_callback.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>

namespace cs {

namespace {

constexpr long kMaxRedirects = 5;

const char* MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Post:
      return "POST";
  }
  return "GET";
}

/// The URL as errors and logs show it: without query or fragment, which may carry a signed token.
std::string_view WithoutQuery(std::string_view url) {
  return url.substr(0, url.find_first_of("?#"));
}

// A URL without a scheme is refused here, where libcurl would guess one. Case does not matter:
// "HTTPS" passes, "ftp" does not.
bool HasHttpScheme(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return scheme == "http" || scheme == "https";
}

// The global setup is shared by the whole process, so it runs once however many clients are made,
// on whichever thread.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

/// One request from start to answer.
struct Transfer {
  std::uint64_t id = 0;
  HttpRequest request;
  HttpClient::Callback done;
  // Has to leave the multi handle before it is freed: call `Detach` before destroying a transfer.
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  bool inMulti = false;
  /// Set when the request was refused before it reached the network.
  std::string refusal;
  // Means something only when `refusal` is empty and the transfer has ended.
  CURLcode result = CURLE_OK;
  bool tooLarge = false;
  std::vector<std::uint8_t> body;
  // libcurl writes its detailed message here, and may leave it empty.
  char errorText[CURL_ERROR_SIZE] = {};
};

// libcurl calls this during `Poll` for each piece of the body; `user` is the `Transfer` set in
// `Prepare`. The limit itself is allowed: with a limit of 10 and 8 bytes held, a piece of 2 is
// kept and a piece of 3 stops the transfer, with nothing of it stored.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > transfer.request.maxResponseSize) {
    transfer.tooLarge = true;
    return 0;  // anything but `bytes` stops the transfer
  }
  transfer.body.insert(transfer.body.end(), data, data + bytes);
  return bytes;
}

}  // namespace

// Owns the transfers. An id is pending while it is in `transfers_`; `ended_` and `answering_` hold
// bare ids, which may outlive their transfer and are then skipped.
class HttpClient::Impl final : public net_detail::RequestTable {
 public:
  Impl() {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("HTTP: libcurl could not start; every request will fail");
  }
  ~Impl() override {
    // The transfers must be detached before the multi handle is cleaned up.
    DropAll();
    if (multi_) curl_multi_cleanup(multi_);
  }

  std::uint64_t Start(HttpRequest request, Callback done) {
    // On the heap because libcurl is given raw pointers to the transfer and its error buffer: its
    // address must hold while the table grows.
    auto transfer = std::make_unique<Transfer>();
    // Ids start at 1 and are not reused, so a late cancel cannot hit a newer request.
    transfer->id = ++lastId_;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->refusal = Prepare(*transfer);
    if (transfer->refusal.empty()) {
      // `multi_` is not null here, as `Prepare` refuses everything without it.
      if (curl_multi_add_handle(multi_, transfer->easy.get()) == CURLM_OK) {
        transfer->inMulti = true;
      } else {
        transfer->refusal = "could not be queued";
      }
    }
    // Queued and not answered on the spot, so `done` does not run inside `Start`, before the
    // caller has its handle.
    if (!transfer->refusal.empty()) ended_.push_back(transfer->id);
    // Read before the transfer is moved into the table.
    const std::uint64_t id = transfer->id;
    transfers_.emplace(id, std::move(transfer));
    return id;
  }

  void Poll() {
    if (polling_) return;  // a callback that polls again waits for the next frame
    if (transfers_.empty()) {
      // With no transfers left, these ids belong to cancelled requests.
      ended_.clear();
      return;
    }
    polling_ = true;
    if (multi_) {
      int running = 0;
      // Does what can be done now and returns without waiting for the network. No request callback
      // runs in here, so the callbacks below are free to add and remove handles.
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        // Gives back the pointer stored with `CURLOPT_PRIVATE`, which leads from libcurl's handle
        // to the transfer.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (!transfer) continue;
        // Taken before `Detach`, because removing the handle makes `message` invalid.
        transfer->result = message->data.result;
        Detach(*transfer);
        ended_.push_back(transfer->id);
      }
    }
    // A callback may start or cancel requests; those that end at once answer in the next Poll.
    answering_.swap(ended_);
    // Walks a list of its own: a callback whose new request is refused appends to `ended_`, which
    // must not change under the loop.
    for (const std::uint64_t id : answering_) Answer(id);
    // Has to be empty before the next swap, or old ids would return to `ended_`.
    answering_.clear();
    polling_ = false;
  }

  /// The client is gone: its requests end without callbacks. A callback may own the handle of another request,
  /// which cancels it as the callback goes: the table is emptied before any transfer is destroyed.
  void DropAll() {
    for (auto& [id, transfer] : transfers_) Detach(*transfer);
    auto dropped = std::move(transfers_);
    // A moved-from map is valid but not promised to be empty.
    transfers_.clear();
    ended_.clear();
    // Destroys the callbacks. A `Cancel` made from there finds the table empty and does nothing.
    dropped.clear();
  }

  std::size_t PendingCount() const { return transfers_.size(); }

  bool IsPending(std::uint64_t id) const override { return transfers_.contains(id); }
  void Cancel(std::uint64_t id) override {
    const auto found = transfers_.find(id);
    // Normal for a request already answered, and for a callback that drops its own handle:
    // `Answer` takes the transfer out first.
    if (found == transfers_.end()) return;
    Detach(*found->second);
    // Destroyed once out of the table, as its callback may cancel others.
    const std::unique_ptr<Transfer> cancelled = std::move(found->second);
    // The transfer itself goes when the function returns. Its id may remain in `ended_`, where
    // `Answer` passes over it.
    transfers_.erase(found);
  }

 private:
  /// Sets the transfer up; returns why it was refused, empty when it may go.
  std::string Prepare(Transfer& transfer) {
    const HttpRequest& request = transfer.request;
    if (!multi_) return "libcurl is not available";
    if (!HasHttpScheme(request.url)) return "only http and https URLs are allowed";
    transfer.easy.reset(curl_easy_init());
    CURL* easy = transfer.easy.get();
    if (!easy) return "libcurl could not make a transfer";

    curl_slist* headers = nullptr;
    bool typeGiven = false;
    for (const auto& [name, value] : request.headers) {
      // A line break would let a name or value add header lines of its own, and a colon would end
      // the name early.
      if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        return fmt::format("header '{}' holds a line break or colon", name);
      }
      // Header names ignore case, so "content-type" counts too.
      typeGiven = typeGiven || curl_strequal(name.c_str(), "Content-Type");
      // libcurl copies the string, so the temporary may go.
      headers = curl_slist_append(headers, fmt::format("{}: {}", name, value).c_str());
    }
    const bool hasBody = request.method != HttpMethod::Get;
    // Without this, libcurl would label the body as a submitted web form.
    if (hasBody && !typeGiven) headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip before large bodies
    transfer.headers.reset(headers);

    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects are held to the same schemes, as the check on `request.url` sees just the first
    // address.
    ok &= curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps the pointer and does not copy the list, so the transfer owns it.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // Lets libcurl give up early when the server announces a larger body. `WriteBody` enforces the
    // limit when no length is announced, and also a limit of 0, which libcurl takes as no limit.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseSize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    // PUT is sent as a POST with the method name replaced, so both read the body from memory. The
    // size is given explicitly because the body is binary and may contain zero bytes.
    if (hasBody) {
      // The body stays in the transfer until it ends, so libcurl may read it in place.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      static const char kNoBody[] = "";  // a null pointer would make libcurl read the body from stdin
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                       request.body.empty() ? kNoBody : reinterpret_cast<const char*>(request.body.data()));
      if (request.method == HttpMethod::Put) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    if (!ok) return "the URL is malformed or this libcurl cannot take it";
    return {};
  }

  // May be called repeatedly, and for a refused transfer that has no handle: `inMulti` is set only
  // after a successful add.
  void Detach(Transfer& transfer) {
    if (transfer.inMulti) curl_multi_remove_handle(multi_, transfer.easy.get());
    transfer.inMulti = false;
  }

  void Answer(std::uint64_t id) {
    const auto found = transfers_.find(id);
    if (found == transfers_.end()) return;  // cancelled meanwhile
    // Out of the table before the callback runs: the request no longer counts as pending, and the
    // callback may change the table freely.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);

    HttpResponse response;
    const std::string what =
        fmt::format("{} {}", MethodName(transfer->request.method), WithoutQuery(transfer->request.url));
    if (!transfer->refusal.empty()) {
      response.error = fmt::format("{}: {}", what, transfer->refusal);
    } else {
      long status = 0;
      // Stays 0 when no response arrived, for instance when the connection failed.
      curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int>(status);
      // Checked before the general failure: stopping in `WriteBody` makes libcurl report a write
      // error, which would hide the real reason.
      if (transfer->tooLarge || transfer->result == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            fmt::format("{}: the response is larger than the {}-byte limit", what, transfer->request.maxResponseSize);
      } else if (transfer->result != CURLE_OK) {
        const char* reason = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(transfer->result);
        response.error = fmt::format("{}: {}", what, reason);
      } else if (status < 200 || status > 299) {
        response.error = fmt::format("{}: the server answered {}", what, status);
      }
      // A failed answer keeps its body, so the text of a 404 page can be read. One cut off by
      // `WriteBody` is left empty and not handed over in part.
      if (!transfer->tooLarge) response.body = std::move(transfer->body);
    }
    net_detail::RunCallback(what, transfer->done, response);
  }

  CURLM* multi_ = nullptr;
  std::uint64_t lastId_ = 0;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::uint64_t> ended_;
  std::vector<std::uint64_t> answering_;
  // True while `Poll` runs, its callbacks included.
  bool polling_ = false;
};

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}
HttpClient::~HttpClient() {
  // Done here and not left to the destructor of `Impl`, which waits for the last shared owner,
  // such as a `Poll` still running.
  impl_->DropAll();
}

NetRequest HttpClient::Send(HttpRequest request, Callback done) {
  const std::uint64_t id = impl_->Start(std::move(request), std::move(done));
  // The handle reaches the table through `RequestTable`, to ask whether the id is pending or to
  // cancel it.
  return NetRequest(impl_, id);
}

NetRequest HttpClient::Get(std::string url, Callback done) {
  // The method is GET by default; limits and timeouts are the defaults of `HttpRequest`. Use
  // `Send` to change them or to add headers.
  HttpRequest request;
  request.url = std::move(url);
  return Send(std::move(request), std::move(done));
}

NetRequest HttpClient::Put(std::string url, std::vector<std::uint8_t> body, Callback done) {
  HttpRequest request;
  request.method = HttpMethod::Put;
  request.url = std::move(url);
  request.body = std::move(body);
  return Send(std::move(request), std::move(done));
}

NetRequest HttpClient::Post(std::string url, std::vector<std::uint8_t> body, Callback done) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  return Send(std::move(request), std::move(done));
}

void HttpClient::Poll() {
  const auto keep = impl_;  // a callback may drop the client
  keep->Poll();
}

std::size_t HttpClient::PendingCount() const {
  return impl_->PendingCount();
}

}  // namespace cs
