// The picture on the page: as large as the window allows with its shape
// kept, drawn the desktop's sharp way. A whole-number enlargement when it
// comes within a tenth of filling the window; otherwise the frame is first
// enlarged by the whole number that reaches the final size and the browser
// smooths it down from there, so game pixels keep crisp insides.
'use strict';

const GAME_WIDTH = 640;
const GAME_HEIGHT = 480;

// For a window of cssWidth x cssHeight at ratio device pixels per CSS
// pixel: the picture's size in device pixels and the whole-number
// enlargement its canvas holds (exact: shown as it is, pixel for pixel).
function placePicture(cssWidth, cssHeight, ratio) {
  const width = Math.floor(cssWidth * ratio), height = Math.floor(cssHeight * ratio);
  const whole = Math.floor(Math.min(width / GAME_WIDTH, height / GAME_HEIGHT));
  let fillW = width, fillH = Math.floor(width * GAME_HEIGHT / GAME_WIDTH);
  if (fillH > height) {
    fillH = height;
    fillW = Math.floor(height * GAME_WIDTH / GAME_HEIGHT);
  }
  if (whole >= 1 && whole * GAME_HEIGHT * 10 >= fillH * 9)
    return {width: whole * GAME_WIDTH, height: whole * GAME_HEIGHT, enlarge: whole, exact: true};
  return {width: fillW, height: fillH, enlarge: Math.max(1, Math.ceil(fillW / GAME_WIDTH)), exact: false};
}

// Shows 640x480 frames on the page's canvas at the place the window gives.
class Picture {
  constructor(canvas) {
    this.canvas = canvas;
    this.frame = document.createElement('canvas');  // the frame as the game drew it
    this.frame.width = GAME_WIDTH;
    this.frame.height = GAME_HEIGHT;
    this.frameContext = this.frame.getContext('2d', {alpha: false});
    this.image = this.frameContext.createImageData(GAME_WIDTH, GAME_HEIGHT);
    this.place = null;
    this.fit();
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    const place = placePicture(window.innerWidth, window.innerHeight, ratio);
    const style = this.canvas.style;
    style.width = place.width / ratio + 'px';
    style.height = place.height / ratio + 'px';
    // Whole enlargements are the browser's own pixel copies; the rest are
    // enlarged here and smoothed by the browser.
    style.imageRendering = place.exact ? 'pixelated' : 'auto';
    const enlarge = place.exact ? 1 : place.enlarge;
    if (this.canvas.width !== GAME_WIDTH * enlarge) {
      this.canvas.width = GAME_WIDTH * enlarge;
      this.canvas.height = GAME_HEIGHT * enlarge;
    }
    this.context = this.canvas.getContext('2d', {alpha: false});
    this.context.imageSmoothingEnabled = false;  // a resize resets it
    this.place = place;
    this.enlarge = enlarge;
    this.draw();
  }

  show(rgba) {
    this.image.data.set(rgba);
    this.draw();
  }

  draw() {
    if (this.enlarge === 1) {
      this.context.putImageData(this.image, 0, 0);
      return;
    }
    this.frameContext.putImageData(this.image, 0, 0);
    this.context.drawImage(this.frame, 0, 0, this.canvas.width, this.canvas.height);
  }

  // The frame's pixels, RGBA, as the canvas holds them before enlarging.
  pixels() {
    const source = this.enlarge === 1 ? this.context : this.frameContext;
    return source.getImageData(0, 0, GAME_WIDTH, GAME_HEIGHT).data;
  }
}
