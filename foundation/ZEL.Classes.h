// Base types of the in-house library: the plain object base, the list error and the
// object list that owns its entries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ZEL.SysUtils.h"

// Plain object base: interface queries are dynamic_cast; there is no reference counting
// and every object has exactly one owner that frees it.
class TZELUnknownObject {
public:
  virtual ~TZELUnknownObject() = default;
};

// A notification that something changed; the argument is the sender.
using TZELNotifyEvent = std::function<void(TZELUnknownObject* ASender)>;

// A list position outside the list, or a list used against its ownership.
class EListError : public Exception {
public:
  using Exception::Exception;
  static EListError IndexOutOfBounds(int64_t AIndex) {
    return EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
  }
};

// Ordered list of objects. An owning list frees its entries when they are deleted and when
// the list goes; a non-owning list only refers to objects owned elsewhere.
template <typename T>
class TZELObjectList {
public:
  explicit TZELObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  virtual ~TZELObjectList() { Clear(); }
  TZELObjectList(const TZELObjectList&) = delete;
  TZELObjectList& operator=(const TZELObjectList&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  T* GetItem(int AIndex) const {
    CheckIndex(AIndex, Count());
    return FItems[static_cast<size_t>(AIndex)];
  }
  void Reserve(int ACapacity) { FItems.reserve(ACapacity > 0 ? static_cast<size_t>(ACapacity) : 0); }

  // An owning list takes the object over; returns it.
  T* Add(std::unique_ptr<T> AItem) { return Insert(Count(), std::move(AItem)); }
  T* Insert(int AIndex, std::unique_ptr<T> AItem) {
    if (!FOwnsObjects) throw EListError(u"The list does not own its objects");
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, AItem.get());
    return AItem.release();
  }
  // A non-owning list refers to an object that someone else owns.
  T* Add(T& AItem) { return Insert(Count(), AItem); }
  T* Insert(int AIndex, T& AItem) {
    if (FOwnsObjects) throw EListError(u"The list owns its objects: add them as unique_ptr");
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, &AItem);
    return &AItem;
  }

  // Removes the entry, freeing it when the list owns it.
  void Delete(int AIndex) {
    CheckIndex(AIndex, Count());
    T* item = FItems[static_cast<size_t>(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    if (FOwnsObjects) delete item;
  }
  // Removes the entry without freeing it; the caller owns it afterwards when the list did.
  std::unique_ptr<T> Extract(int AIndex) {
    CheckIndex(AIndex, Count());
    T* item = FItems[static_cast<size_t>(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    return std::unique_ptr<T>(FOwnsObjects ? item : nullptr);
  }
  int IndexOf(const T* AItem) const noexcept {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == AItem) return static_cast<int>(i);
    return -1;
  }
  // Deletes the first entry that is AItem; returns its former position or -1.
  int Remove(const T* AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0) Delete(index);
    return index;
  }
  void Exchange(int AIndex1, int AIndex2) {
    CheckIndex(AIndex1, Count());
    CheckIndex(AIndex2, Count());
    std::swap(FItems[static_cast<size_t>(AIndex1)], FItems[static_cast<size_t>(AIndex2)]);
  }
  void Clear() noexcept {
    std::vector<T*> items;
    items.swap(FItems);
    if (FOwnsObjects)
      for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  }

  // Range-for over the entries, as pointers.
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

private:
  static void CheckIndex(int AIndex, int ALimit) {
    if (AIndex < 0 || AIndex >= ALimit) throw EListError::IndexOutOfBounds(AIndex);
  }

  bool FOwnsObjects;
  std::vector<T*> FItems;
};
