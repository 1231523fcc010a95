// Base of every host object created with new and released through the library.
#pragma once

class CInstanciatedObject {
 public:
  CInstanciatedObject() = default;
  CInstanciatedObject(const CInstanciatedObject&) = delete;
  CInstanciatedObject& operator=(const CInstanciatedObject&) = delete;
  virtual ~CInstanciatedObject() = default;

  // Deletes the object; it must not be used afterwards.
  void Delete() { delete this; }
};

// Deletes a host object; null is accepted.
void DeleteMe(CInstanciatedObject* object);
