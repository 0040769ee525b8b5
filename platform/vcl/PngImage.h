#pragma once
// PNG pictures: loaded and saved as PNG files, drawn blended by their alpha channel.

#include <memory>

#include "platform/vcl/Graphics.h"

class TPngImage : public TGraphic {
 public:
  TPngImage();
  ~TPngImage() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  // Resizing keeps the picture at the top left; new pixels are transparent.
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool Transparent() const override { return true; }

 protected:
  // Into a bitmap: 32 bits per pixel with the alpha channel kept.
  void AssignTo(TPersistent* Dest) override;

 private:
  struct Image;
  std::unique_ptr<Image> image_;
};
