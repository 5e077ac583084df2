puts [urlencode {a b&c}]
puts [urlencode {$-_.!*'(),~/é}]
puts <[urlencode {}]>
# A '%' without two hex digits stays; %00 ends the text.
foreach t {a+b%26c 100% %4 %41%4a 50%off %%41 a%00b %C3%A9} {puts [urldecode $t]}
puts [catch {urlencode a b}]
puts [catch {urldecode}]
