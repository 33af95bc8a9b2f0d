/*
 * Carries one upload through a chain of asynchronous calls, where each reply starts the next step
 * and each failure ends in Finish. The callbacks hold a shared pointer to the object, which keeps
 * it alive between steps, so it has to be made through Start and not on the stack. The service is
 * looked up anew at each step, because it may be gone by the time a reply comes.
 */
#include "backend/upload_server_player_data.h"

#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "engine/base/clock.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"

#include <fmt/format.h>

namespace cs {
namespace {

constexpr int kUploadPending = 1350;

// Any reply of another shape gives an empty address instead of an error.
std::string FirstUploadUrl(const JsonValue& data) {
  if (const JsonValue* uploads = data.Find("uploads"); uploads && uploads->IsArray() && !uploads->Items().empty())
    if (const JsonValue* url = uploads->Items().front().Find("url"); url && url->IsString()) return url->AsString();
  return {};
}

// Read from the steady clock, so a change of the system time does not distort the logged duration.
double RealSeconds() {
  return static_cast<double>(Clock::Current().SteadyNanoseconds()) / 1e9;
}

}  // namespace

std::shared_ptr<UploadServerPlayerData> UploadServerPlayerData::Start(std::shared_ptr<UploadData> data,
                                                                      Callback callback) {
  auto upload = std::make_shared<UploadServerPlayerData>();
  upload->data = std::move(data);
  // Set before Initiate, which can finish at once when there is no service. The caller then finds
  // the callback already cleared in the returned object.
  upload->callback = std::move(callback);
  upload->Initiate();
  return upload;
}

void UploadServerPlayerData::Initiate() {
  Log::Info("start upload.");
  // A retry after an abort passes here again, so the logged time covers the last attempt only.
  uploadStartTime = RealSeconds();
  BackendService* service = PFAccount::Service();
  if (!service) {
    Finish("no backend service");
    return;
  }
  auto self = shared_from_this();
  service->InitiateUpload(data->filename, [self](const std::optional<BackendError>& error, const JsonValue& reply) {
    if (!error) {
      Log::Info("Upload : OnInitFileUpload");
      self->Put(FirstUploadUrl(reply));
      return;
    }
    // An earlier upload still open under this name blocks a new one. It is aborted and the chain
    // starts over; if the abort fails, the upload ends with the abort's error.
    if (error->code == kUploadPending) {
      Log::Info("abort old pending upload.");
      BackendService* again = PFAccount::Service();
      if (!again) {
        self->Finish(error->FullText());
        return;
      }
      again->AbortUpload(self->data->filename, [self](const std::optional<BackendError>& aborted, const JsonValue&) {
        if (aborted) {
          Log::Warning("{}", aborted->FullText());
          self->Finish(aborted->FullText());
          return;
        }
        self->Initiate();
      });
      return;
    }
    Log::Warning("{}", error->FullText());
    self->Finish(error->FullText());
  });
}

void UploadServerPlayerData::Put(const std::string& url) {
  BackendService* service = PFAccount::Service();
  if (!service) {
    Finish("no backend service");
    return;
  }
  auto self = shared_from_this();
  put_ = service->Http().Put(url, data->data, [self](HttpResponse& response) {
    if (!response.Ok()) {
      const std::string line = "Upload " + response.error;
      Log::Warning("{}", line);
      // A failed PUT ends the chain before Finalize, so the service is not told to complete a file
      // whose bytes did not arrive.
      self->Finish(line);
      return;
    }
    Log::Info("Upload : FinalizeUpload");
    self->Finalize();
  });
}

void UploadServerPlayerData::Finalize() {
  BackendService* service = PFAccount::Service();
  if (!service) {
    Finish("no backend service");
    return;
  }
  auto self = shared_from_this();
  service->FinalizeUpload(data->filename, [self](const std::optional<BackendError>& error, const JsonValue&) {
    if (error) {
      Log::Warning("{}", error->FullText());
      self->Finish(error->FullText());
      return;
    }
    Log::Info("File uploaded ms:{}", fmt::format("{:.1f}", (RealSeconds() - self->uploadStartTime) * 1000.0));
    // The one place that reports success; every other Finish call passes a text.
    self->Finish(std::nullopt);
  });
}

void UploadServerPlayerData::Finish(const std::optional<std::string>& error) {
  auto done = std::move(callback);
  // A moved-from std::function has no specified content, so it is nulled explicitly. That makes a
  // second Finish do nothing and lets the caller of Start see that the answer was given.
  callback = nullptr;
  if (done) done(data, error);
}

}  // namespace cs
