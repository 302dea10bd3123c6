#pragma once
// Failures that end an event handler. The code that meets one throws it as a Failure; the
// application's error box turns it into words.
#include <stdexcept>
#include <string>

namespace capzelt {

class Failure : public std::runtime_error {
 public:
  enum Kind {
    kOutOfResources,        // the system refused a drawing surface or a screen copy
    kWindowNotCreated,      // a window of ours could not be made
    kSettingsNotWritten,    // the settings file refused a value; subject: the file
    kUnknownPicture,        // the screen picture is in a pixel format we cannot read
    kLoginEntryNotWritten,  // the registry refused to change the entry that starts us at logon
  };
  explicit Failure(Kind kind, std::wstring subject = {})
      : std::runtime_error("capzelt::Failure"), kind_(kind), subject_(std::move(subject)) {}
  Kind kind() const { return kind_; }
  const std::wstring& subject() const { return subject_; }  // a path: UTF-16

 private:
  Kind kind_;
  std::wstring subject_;
};

}  // namespace capzelt
