/*
 * Runs a function on a pthread created with the requested stack size and blocks until it joins.
 * Any setup or creation failure returns kUnavailable with the system's error text.
 */
#include "app/large_stack_thread.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace lumeric::host {

namespace {

void* RunWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

Status RunOnThreadWithStack(size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) {
    return {StatusCode::kUnavailable, std::strerror(error)};
  }
  // If the size is refused, pthread_create is skipped and this error is returned after the
  // attributes are destroyed.
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  if (error == 0) {
    error =
        pthread_create(&thread, &attributes, &RunWork, const_cast<std::function<void()>*>(&work));
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) return {StatusCode::kUnavailable, std::strerror(error)};
  pthread_join(thread, nullptr);
  return Status::Ok();
}

}  // namespace lumeric::host
