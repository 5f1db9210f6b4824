#include "core/log_manager.h"

namespace velafon {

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

}  // namespace velafon
