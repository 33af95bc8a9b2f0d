/*
 * Builds the shared do-nothing feedback on first use and hands out that same object afterwards.
 */
#include "events/course/course_feedback.h"

namespace cs {

CourseFeedback& CourseFeedback::Silent() {
  static CourseFeedback silent;
  return silent;
}

}  // namespace cs
