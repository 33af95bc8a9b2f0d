#pragma once
// What the backend service says about an account and its files, as the game keeps it.
#include "engine/base/fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// The key that proves a login; entity-file requests carry a copy of it.
struct EntityKey {
  std::string id;
  std::string type;
  void Fields(FieldVisitor& v) {
    v("id", id);
    v("type", type);
  }
};

/// A social login tied to the account (the service reports none of its own, but a record may carry them).
struct SocialInfo {
  std::string kind;  // "facebook" or "google"
  std::string fullName;
  std::string email;
  void Fields(FieldVisitor& v) {
    v("kind", kind);
    v("fullName", fullName);
    v("email", email);
  }
};

/// The account information of a login or a registration.
struct AccountInfo {
  std::string id;
  std::string userName;
  /// The private e-mail address.
  std::string email;
  /// The title's display name.
  std::string displayName;
  std::vector<SocialInfo> social;
  void Fields(FieldVisitor& v) {
    v("id", id);
    v("userName", userName);
    v("email", email);
    v("displayName", displayName);
    v("social", social);
  }
  const SocialInfo* Facebook() const { return Find("facebook"); }
  const SocialInfo* Google() const { return Find("google"); }

 private:
  const SocialInfo* Find(const std::string& kind) const {
    for (const SocialInfo& s : social)
      if (s.kind == kind) return &s;
    return nullptr;
  }
};

/// What a successful login hands back.
struct LoginResult {
  std::string session;
  bool newlyCreated = false;
  EntityKey entity;
  AccountInfo account;
  void Fields(FieldVisitor& v) {
    v("session", session);
    v("newlyCreated", newlyCreated);
    v("entity", entity);
    v("account", account);
  }
};

/// One entity file of the account as the file list shows it.
struct FileMeta {
  std::string name;
  std::int64_t size = 0;
  /// Unix seconds; 0 is the earliest time there is.
  std::int64_t modified = 0;
  std::string url;
  void Fields(FieldVisitor& v) {
    v("name", name);
    v("size", size);
    v("modified", modified);
    v("url", url);
  }
};

}  // namespace cs
