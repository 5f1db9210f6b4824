#include "core/log_manager.h"

#include "core/log.h"

namespace velafon {

LogManager::~LogManager() {
  if (floodTimer_ != MessageLoop::kNoTimer && MessageLoop::Exists()) {
    MessageLoop::Current().KillTimer(floodTimer_);
  }
  TellEased(floodBound_.Close());
}

Ref<LogCategory> LogManager::CreateCategory(std::string_view name) {
  Ref<LogCategory> category = MakeRef<LogCategory>(std::string(name));
  AddCategory(category);
  return category;
}

void LogManager::AddCategory(const Ref<LogCategory>& category) {
  categories_[category->GetName()] = category;
}

bool LogManager::RemoveCategory(const LogCategory& category) {
  return std::erase_if(categories_, [&](const auto& entry) { return entry.second == &category; }) >
         0;
}

Ref<LogCategory> LogManager::FindCategory(std::string_view name) const {
  const auto found = categories_.find(name);
  return found == categories_.end() ? nullptr : found->second;
}

std::vector<std::string> LogManager::GetCategoryNames() const {
  std::vector<std::string> names;
  names.reserve(categories_.size());
  for (const auto& [name, category] : categories_) {
    names.push_back(name);
  }
  return names;
}

void LogManager::WatchFlood() {
  if (floodTimer_ == MessageLoop::kNoTimer && MessageLoop::Exists()) {
    const uint32_t wait = floodBound_.GetMsLeftInSecond(GetTickCount());
    floodTimer_ = MessageLoop::Current().SetTimer(wait, lifetime_.Guard([this] { JudgeFlood(); }));
  }
}

void LogManager::JudgeFlood() {
  floodTimer_ = MessageLoop::kNoTimer;
  TellEased(floodBound_.Judge(GetTickCount()));
  if (floodBound_.IsFlooded()) {
    WatchFlood();
  }
}

void LogManager::TellEased(std::optional<size_t> left) const {
  // Written though no line asks for it, so only while logging is on.
  if (const Ref<LogCategory> system = FindCategory(kSystemCategory);
      left && system && IsLoggingOn()) {
    LogStream::TellEased(*system, *left);
  }
}

}  // namespace velafon
